# Flags shared by every target of the project.
add_library(vantreo_common INTERFACE)
target_compile_features(vantreo_common INTERFACE cxx_std_20)
target_compile_options(vantreo_common INTERFACE -Wall -Wextra -Wpedantic)

# The continuous integration's builds turn every warning into an error.
option(VANTREO_WERROR "Treat warnings as errors" OFF)
if(VANTREO_WERROR)
  target_compile_options(vantreo_common INTERFACE -Werror)
endif()

option(VANTREO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(VANTREO_SANITIZE)
  target_compile_options(vantreo_common INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(vantreo_common INTERFACE -fsanitize=address,undefined)
endif()

# Flags for the Qt layer only.
add_library(vantreo_qt_common INTERFACE)
target_link_libraries(vantreo_qt_common INTERFACE vantreo_common)
target_compile_definitions(vantreo_qt_common INTERFACE QT_NO_CONTEXTLESS_CONNECT)

# The layers, lowest first. Each layer's code sees its own folder and the
# folders of the layers below it, and nothing above: an include of a higher
# layer's header fails to build. Every layer is one library target, linked
# only downward.
set(VANTREO_LAYERS core ui platform app)

# Gives target the include root of layer: a folder in the build tree that
# links the folders the layer may see.
function(vantreo_layer target layer)
  list(FIND VANTREO_LAYERS ${layer} position)
  if(position EQUAL -1)
    message(FATAL_ERROR "unknown layer ${layer}")
  endif()
  set(root ${CMAKE_BINARY_DIR}/layers/${layer})
  foreach(index RANGE ${position})
    list(GET VANTREO_LAYERS ${index} visible)
    if(NOT EXISTS ${root}/${visible})
      file(MAKE_DIRECTORY ${root})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${visible} ${root}/${visible} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# Adds every folder below the current source folder that has a CMakeLists.txt,
# so that a new area folder needs no line elsewhere.
function(vantreo_add_area_folders)
  file(GLOB areas LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(area ${areas})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${area} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${area}/CMakeLists.txt)
      add_subdirectory(${area})
    endif()
  endforeach()
endfunction()
