# Command channel: host cost of one exchange, and the mouse's connect sequences over a modelled link.
if(TARGET vizor_sim)
  add_executable(bench_channel ${CMAKE_CURRENT_LIST_DIR}/bench_channel.cpp)
  target_link_libraries(bench_channel PRIVATE vizor_transport vizor_sim benchmark::benchmark)
endif()
