# One CTest entry per benchmark program: every case runs once, briefly, and the entry fails if the
# program fails or any case reports an error (scripts/bench-smoke.sh). One line per program:
#
#   breakbank_benchmark_smoke(bench_game)
#   breakbank_benchmark_smoke(bench_window VIRTUAL_DISPLAY TIMEOUT 900)
#
# VIRTUAL_DISPLAY runs it on a virtual X display of its own (the window build's benchmarks);
# ARGS are passed to the program after the brief-run flags.
function(breakbank_benchmark_smoke target)
  cmake_parse_arguments(SMOKE "VIRTUAL_DISPLAY" "TIMEOUT" "ARGS" ${ARGN})
  if(NOT SMOKE_TIMEOUT)
    set(SMOKE_TIMEOUT 600)
  endif()
  set(command ${CMAKE_SOURCE_DIR}/scripts/bench-smoke.sh $<TARGET_FILE:${target}> ${SMOKE_ARGS})
  set(environment "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy")
  if(SMOKE_VIRTUAL_DISPLAY)
    set(command ${CMAKE_SOURCE_DIR}/scripts/with-virtual-display.sh 720x1280x24 ${command})
    set(environment "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=x11;ASAN_OPTIONS=detect_leaks=0")
  endif()
  add_test(NAME ${target}_smoke COMMAND ${command})
  set_tests_properties(${target}_smoke PROPERTIES TIMEOUT ${SMOKE_TIMEOUT} ENVIRONMENT "${environment}"
    LABELS benchmark)
  if(SMOKE_VIRTUAL_DISPLAY)
    set_tests_properties(${target}_smoke PROPERTIES RESOURCE_LOCK software_gl)
  endif()
endfunction()
