# The headset: one push of its light frame (twelve light reports) over the simulated link.
if(TARGET vizor_sim AND TARGET vizor_devices)
  add_executable(bench_headset ${CMAKE_CURRENT_LIST_DIR}/bench_headset.cpp)
  target_link_libraries(bench_headset PRIVATE vizor_devices vizor_sim vizor_transport benchmark::benchmark)
endif()
