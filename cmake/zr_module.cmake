# zr_add_module(NAME SOURCES file... [PUBLIC target...] [PRIVATE target...])
#
# The static library of one folder. Its headers are included by their path from the project's source folder, the one
# include root (zr_common_cfg), so that an include names its layer: `#include "catalogue/logic/catalogue_order.h"`.
# Which folders may include which is cmake/zr_layers.txt, and the test layers/includes holds every file to it.
function(zr_add_module name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;PUBLIC;PRIVATE")
  add_library(${name} STATIC ${arg_SOURCES})
  target_link_libraries(${name} PUBLIC ${arg_PUBLIC} PRIVATE zr_common_cfg ${arg_PRIVATE})
endfunction()

# zr_add_feature(NAME)
#
# A feature's folders: NAME/logic, then its programs (any other folder of NAME with a CMakeLists.txt, such as the
# network monitor's batch runner), then, when the windows are built, NAME/windows.
function(zr_add_feature name)
  add_subdirectory(${name}/logic)
  file(GLOB parts LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/${name} ${PROJECT_SOURCE_DIR}/${name}/*)
  list(SORT parts)
  foreach(part ${parts})
    if(NOT part MATCHES "^(logic|windows|scenario)$" AND EXISTS ${PROJECT_SOURCE_DIR}/${name}/${part}/CMakeLists.txt)
      add_subdirectory(${name}/${part})
    endif()
  endforeach()
  if(ZR_GUI)
    add_subdirectory(${name}/windows)
    # Its scenario verbs, which only vorden-scenario links.
    if(EXISTS ${PROJECT_SOURCE_DIR}/${name}/scenario/CMakeLists.txt)
      add_subdirectory(${name}/scenario)
    endif()
  endif()
endfunction()
