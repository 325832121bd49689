# Devices: from the mouse's arrival to its filled state through the device manager, over the
# modelled cable and receiver links; and the idle cost with the mouse connected.
if(TARGET vizor_sim AND TARGET vizor_devices)
  add_executable(bench_devices ${CMAKE_CURRENT_LIST_DIR}/bench_devices.cpp)
  target_link_libraries(bench_devices PRIVATE vizor_devices vizor_sim vizor_transport benchmark::benchmark)
endif()
