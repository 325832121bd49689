# Application: process start to the main window shown, and the resident memory then.
if(TARGET vizor-udaru)
  add_executable(bench_app ${CMAKE_CURRENT_LIST_DIR}/bench_app.cpp)
  target_link_libraries(bench_app PRIVATE benchmark::benchmark)
  target_compile_definitions(bench_app PRIVATE VIZOR_UDARU_PROGRAM="$<TARGET_FILE:vizor-udaru>")
  add_dependencies(bench_app vizor-udaru)
endif()
