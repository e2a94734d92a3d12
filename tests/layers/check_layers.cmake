# Compiles one-line files against each layer's include root: includes of the
# layer's own and lower folders compile, includes of higher ones do not.
#
#   cmake -DCOMPILER=... -DLAYERS_ROOT=... -DGENERATED_ROOT=... -DWORK_DIR=... -P check_layers.cmake
#
# GENERATED_ROOT holds the headers the build makes (the program's version),
# which every layer sees.

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

# layer:header:whether it may be included
set(cases
  core:core/batch/batch.h:YES
  core:ui/main_window/main_window_controller.h:NO
  core:platform/qt_program.h:NO
  ui:core/batch/batch.h:YES
  ui:ui/main_window/main_window_controller.h:YES
  ui:platform/processes/qt_runner.h:NO
  platform:ui/main_window/main_window_controller.h:YES
  platform:app/main.cpp:NO)

set(failures "")
foreach(row IN LISTS cases)
  string(REPLACE ":" ";" case ${row})
  list(GET case 0 layer)
  list(GET case 1 header)
  list(GET case 2 allowed)
  string(MAKE_C_IDENTIFIER "${layer}_${header}" name)
  set(source ${WORK_DIR}/${name}.cpp)
  file(WRITE ${source} "#include \"${header}\"\n")
  # Only the preprocessor is asked: whether the header is found is the point.
  execute_process(
    COMMAND ${COMPILER} -std=c++20 -E -o /dev/null -I${LAYERS_ROOT}/${layer} -I${GENERATED_ROOT} ${source}
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  if(allowed STREQUAL "YES" AND NOT result EQUAL 0)
    string(APPEND failures "  ${layer} cannot include ${header}\n")
  elseif(allowed STREQUAL "NO" AND result EQUAL 0)
    string(APPEND failures "  ${layer} can include ${header}, a higher layer's\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "the layers do not hold:\n${failures}")
endif()
message(STATUS "every layer sees its own folder and those below it, and nothing above")
