# Writes the launcher from its template at install time (included by the install rules of
# GlintpaneDesktop.cmake, which set the GLINTPANE_* variables used here).

# The Exec value as a desktop entry reads it: the program quoted when it holds anything
# but plain path characters, '"', '`', '$' and '\' escaped inside the quotes, '%'
# doubled, and then every backslash doubled once more for the string value itself.
set(exec "${GLINTPANE_PROGRAM}")
if(NOT exec MATCHES "^[A-Za-z0-9_./+-]+$")
  string(REPLACE "\\" "\\\\" exec "${exec}")
  string(REPLACE "\"" "\\\"" exec "${exec}")
  string(REPLACE "`" "\\`" exec "${exec}")
  string(REPLACE "$" "\\$" exec "${exec}")
  string(REPLACE "%" "%%" exec "${exec}")
  string(REPLACE "\\" "\\\\" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
set(GLINTPANE_LAUNCHER_EXEC "${exec}")
configure_file("${GLINTPANE_LAUNCHER_TEMPLATE}" "${GLINTPANE_LAUNCHER_OUT}" @ONLY)
