# Keys and macros: the key download with two macros and the recoil download over the modelled
# cable and receiver links, and a macro deletion across fifty profiles.
if(TARGET vizor_sim AND TARGET vizor_devices AND TARGET vizor_input)
  add_executable(bench_keys ${CMAKE_CURRENT_LIST_DIR}/bench_keys.cpp)
  target_link_libraries(bench_keys PRIVATE vizor_devices vizor_input vizor_sim vizor_transport benchmark::benchmark)
endif()
