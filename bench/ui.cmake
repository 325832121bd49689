# UI layer: building a page from its layout, laying it out, and painting it (offscreen).
if(TARGET vizor_ui AND TARGET vizor_controls)
  add_executable(bench_ui ${CMAKE_CURRENT_LIST_DIR}/bench_ui.cpp)
  target_link_libraries(bench_ui PRIVATE vizor_controls vizor_ui benchmark::benchmark)
endif()
