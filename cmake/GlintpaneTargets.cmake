# Shared build rules: warnings, sanitizers and the per-floor libraries.

# Qt's keywords as macros only (Q_SIGNALS, Q_SLOTS, Q_EMIT): the glib headers that
# Avahi and D-Bus bring in name things "signals".
add_compile_definitions(QT_NO_KEYWORDS)

set(GLINTPANE_WARNINGS -Wall -Wextra -Werror -Wno-error=deprecated-declarations)
set(GLINTPANE_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)

if(GLINTPANE_SANITIZE)
  add_compile_options(${GLINTPANE_SANITIZER_FLAGS})
  add_link_options(${GLINTPANE_SANITIZER_FLAGS})
endif()
# Fuzzing: every library is instrumented for coverage; only the fuzz targets link
# libFuzzer's main (fuzz/CMakeLists.txt).
if(GLINTPANE_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link ${GLINTPANE_SANITIZER_FLAGS})
  add_link_options(-fsanitize=fuzzer-no-link ${GLINTPANE_SANITIZER_FLAGS})
endif()

# Applies our warning set to a target of our own code.
function(glintpane_warnings target)
  target_compile_options(${target} PRIVATE ${GLINTPANE_WARNINGS})
endfunction()

# Collects the sources of one floor. Files named *_windows.* or *_mac.* belong to
# other platforms and are left out of this Linux build; *_x11.*, *_linux.* and
# *_portal.* (the desktop portal of Wayland sessions) are
# left out everywhere else.
function(glintpane_collect_sources out dir)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h")
  set(kept)
  foreach(f IN LISTS all)
    get_filename_component(name "${f}" NAME_WE)
    if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
      if(name MATCHES "_(windows|mac|ios|android)$")
        continue()
      endif()
    elseif(name MATCHES "_(x11|linux|portal)$")
      continue()
    endif()
    list(APPEND kept "${f}")
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

# One static library per floor, built from every source file of its folder.
function(glintpane_add_floor target)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  glintpane_collect_sources(sources "${CMAKE_CURRENT_SOURCE_DIR}")
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${target} PUBLIC ${ARG_LINK})
  glintpane_warnings(${target})
endfunction()
