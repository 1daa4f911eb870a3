# What a Linux desktop needs to show and start the application: the launcher, the icon in
# the hicolor theme and the AppStream metainfo, all named by the desktop's id.

include(GNUInstallDirs)

# The one place the id is written is the C++ constant; the files below follow it.
file(STRINGS "${PROJECT_SOURCE_DIR}/core/startup/application_id.h" id_line
     REGEX "kDesktopAppId = QStringLiteral\\(\"[^\"]+\"\\)")
string(REGEX MATCH "\"([^\"]+)\"" id_line "${id_line}")
set(GLINTPANE_DESKTOP_APP_ID "${CMAKE_MATCH_1}")
if(NOT GLINTPANE_DESKTOP_APP_ID MATCHES "^[A-Za-z][A-Za-z0-9_]*(\\.[A-Za-z][A-Za-z0-9_]*)+$")
  message(FATAL_ERROR "no reverse-DNS desktop id found in core/startup/application_id.h")
endif()

set(desktop_dir "${PROJECT_SOURCE_DIR}/assets/desktop")
set(icon_svg "${PROJECT_SOURCE_DIR}/assets/img/app_icon.svg")
# The sizes that the hicolor theme's own index names and desktops look for.
set(GLINTPANE_ICON_SIZES 16 22 24 32 48 64 128 256 512)

set(icon_dir "${PROJECT_BINARY_DIR}/desktop/icons")
set(icon_pngs)
foreach(size IN LISTS GLINTPANE_ICON_SIZES)
  list(APPEND icon_pngs "${icon_dir}/${size}.png")
endforeach()
add_custom_command(OUTPUT ${icon_pngs}
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${icon_dir}"
  COMMAND glintpane_render_icon "${icon_svg}" "${icon_dir}" ${GLINTPANE_ICON_SIZES}
  DEPENDS glintpane_render_icon "${icon_svg}"
  COMMENT "Rendering the application icon"
  VERBATIM)
add_custom_target(glintpane_desktop_icons ALL DEPENDS ${icon_pngs})

foreach(size IN LISTS GLINTPANE_ICON_SIZES)
  install(FILES "${icon_dir}/${size}.png"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
          RENAME "${GLINTPANE_DESKTOP_APP_ID}.png")
endforeach()
install(FILES "${icon_svg}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
        RENAME "${GLINTPANE_DESKTOP_APP_ID}.svg")

set(metainfo "${PROJECT_BINARY_DIR}/desktop/${GLINTPANE_DESKTOP_APP_ID}.metainfo.xml")
configure_file("${desktop_dir}/metainfo.xml.in" "${metainfo}" @ONLY)
install(FILES "${metainfo}" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

# The launcher's Exec is the absolute path of the installed program (KWin grants its
# restricted interfaces only to such a launcher), so it is written when the prefix is
# known: at install time, where `cmake --install --prefix` may give another one.
install(CODE "
  set(GLINTPANE_DESKTOP_APP_ID \"${GLINTPANE_DESKTOP_APP_ID}\")
  set(GLINTPANE_WM_CLASS \"${PROJECT_NAME}\")
  set(GLINTPANE_LAUNCHER_TEMPLATE \"${desktop_dir}/launcher.desktop.in\")
  set(GLINTPANE_LAUNCHER_OUT \"${PROJECT_BINARY_DIR}/desktop/launcher/\${GLINTPANE_DESKTOP_APP_ID}.desktop\")
  set(GLINTPANE_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/glintpane\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/write_launcher.cmake\")
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\"
       TYPE FILE FILES \"\${GLINTPANE_LAUNCHER_OUT}\")
")

# Debian's tools want manual pages compressed, without a time stamp inside.
function(glintpane_gzip_at_build in out)
  add_custom_command(OUTPUT "${out}"
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh "${in}" "${out}"
    DEPENDS "${in}" VERBATIM)
endfunction()
configure_file("${desktop_dir}/glintpane.1" "${PROJECT_BINARY_DIR}/desktop/glintpane.1" @ONLY)
glintpane_gzip_at_build("${PROJECT_BINARY_DIR}/desktop/glintpane.1" "${PROJECT_BINARY_DIR}/desktop/glintpane.1.gz")
add_custom_target(glintpane_manual ALL DEPENDS "${PROJECT_BINARY_DIR}/desktop/glintpane.1.gz")
install(FILES "${PROJECT_BINARY_DIR}/desktop/glintpane.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
