# Audio lighting: the analyser per packet, one keyboard audio frame, the latency from band levels
# to the keyboard's streamed frame, and the CPU of audio lighting over 30 s.
if(TARGET vizor_sim AND TARGET vizor_devices AND TARGET vizor_lighting)
  add_executable(bench_audio ${CMAKE_CURRENT_LIST_DIR}/bench_audio.cpp)
  target_link_libraries(bench_audio PRIVATE vizor_devices vizor_lighting vizor_sim vizor_transport benchmark::benchmark)
endif()
