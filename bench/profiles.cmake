# Profiles: one edit's save (read, modify, atomic write) and the load of a delivered profile.
if(TARGET vizor_profiles)
  add_executable(bench_profiles ${CMAKE_CURRENT_LIST_DIR}/bench_profiles.cpp)
  target_link_libraries(bench_profiles PRIVATE vizor_profiles benchmark::benchmark)
endif()
