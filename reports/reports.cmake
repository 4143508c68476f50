# The report definitions (*.RPT, any case) go into the program under
# :/layout/refresh, so every layout of the program folder lays them out anew.
# Resources of a static library are linked as objects by qt_add_resources, so
# they reach every program without an initialisation call.
file(GLOB _velmora_reports CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*)
list(FILTER _velmora_reports INCLUDE REGEX "\\.[Rr][Pp][Tt]$")
qt_add_resources(velmora_frame report_definitions
  PREFIX /layout/refresh
  BASE ${CMAKE_CURRENT_LIST_DIR}
  FILES ${_velmora_reports})
