# Run by CTest: cmake -DBUILD_DIR=... -DWORK_DIR=... -P install_test.cmake

set(prefix ${WORK_DIR}/prefix)
set(home ${WORK_DIR}/home)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${home}/config/Vantreo ${home}/data ${home}/runtime)
file(CHMOD ${home}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()

# The program folder, the launcher, the menu entry and its icon.
foreach(file lib/vantreo/vantreo lib/vantreo/libTicklet.so lib/vantreo/libTickletRuntime.so lib/vantreo/Languages
             share/applications/vantreo.desktop share/icons/hicolor/scalable/apps/vantreo.svg)
  if(NOT EXISTS ${prefix}/${file})
    message(SEND_ERROR "missing after install: ${file}")
  endif()
endforeach()
file(READ_SYMLINK ${prefix}/bin/vantreo target)
if(NOT target STREQUAL "../lib/vantreo/vantreo")
  message(SEND_ERROR "bin/vantreo should link to ../lib/vantreo/vantreo, not '${target}'")
endif()

# The menu entry starts the program by name, without arguments.
file(STRINGS ${prefix}/share/applications/vantreo.desktop entry REGEX "^(Type|Exec|Icon|Categories)=")
string(JOIN "\n" entry ${entry})
if(NOT entry STREQUAL "Type=Application\nExec=vantreo\nIcon=vantreo\nCategories=AudioVideo;Video;")
  message(SEND_ERROR "unexpected desktop entry lines:\n${entry}")
endif()

# Start the installed program through the launcher. It must stay up until the
# time-out ends it (exit 124) and print no error. The version check goes to a
# port on 127.0.0.1 that nothing listens on.
file(WRITE ${home}/config/Vantreo/Vantreo.ini "[Config]\nSiteBaseUrl=http://127.0.0.1:9/\n")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env
    XDG_CONFIG_HOME=${home}/config XDG_DATA_HOME=${home}/data XDG_RUNTIME_DIR=${home}/runtime
    QT_QPA_PLATFORM=offscreen
    timeout 3 ${prefix}/bin/vantreo
  WORKING_DIRECTORY ${WORK_DIR}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 124)
  message(SEND_ERROR "the installed program ended early with ${result}:\n${output}${errors}")
endif()
string(TOLOWER "${errors}" lowerErrors)
if(lowerErrors MATCHES "error")
  message(SEND_ERROR "the installed program reported an error:\n${errors}")
endif()

# The program found its folder through the link: it registered the timer
# library from there.
file(READ ${home}/data/ticklet/registry.ini registry)
string(FIND "${registry}" "Library=${prefix}/lib/vantreo/libTicklet.so" found)
if(found EQUAL -1)
  message(SEND_ERROR "the timer library was not registered from the program folder:\n${registry}")
endif()
