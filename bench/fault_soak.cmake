# Fault soak: the mouse's sequences over the simulator on both links with injected faults.
if(TARGET vizor_sim AND TARGET vizor_devices)
  add_executable(bench_fault_soak ${CMAKE_CURRENT_LIST_DIR}/bench_fault_soak.cpp)
  target_link_libraries(bench_fault_soak PRIVATE vizor_devices vizor_sim vizor_transport vizor_profiles benchmark::benchmark)
endif()
