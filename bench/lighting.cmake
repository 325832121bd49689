# Lighting: one engine step against the push period, the light threads' wake-ups while idle,
# and a mouse pad light edit against its link times.
if(TARGET vizor_sim AND TARGET vizor_devices AND TARGET vizor_lighting)
  add_executable(bench_lighting ${CMAKE_CURRENT_LIST_DIR}/bench_lighting.cpp)
  target_link_libraries(bench_lighting PRIVATE vizor_devices vizor_lighting vizor_sim vizor_transport benchmark::benchmark)
endif()
