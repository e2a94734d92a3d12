# Flags shared by every target of the project.
add_library(vantreo_common INTERFACE)
target_compile_features(vantreo_common INTERFACE cxx_std_20)
target_compile_options(vantreo_common INTERFACE -Wall -Wextra -Wpedantic)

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
