# zr_add_module(NAME [OBJECT] SOURCES file... [PUBLIC target...] [PRIVATE target...])
#
# A static library whose headers other targets reach only by linking it. Its headers are published under their path
# from the project root (`#include "catalogue/tree_order.h"`) in a folder of forwarding headers that is the target's
# one public include folder, so the include paths follow the links: a header of a target that is not linked cannot
# be found.
function(zr_add_module name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "OBJECT" "" "SOURCES;PUBLIC;PRIVATE")
  if(arg_OBJECT)
    add_library(${name} OBJECT ${arg_SOURCES})
  else()
    add_library(${name} STATIC ${arg_SOURCES})
  endif()
  set(published ${CMAKE_BINARY_DIR}/include/${name})
  set(wanted "")
  foreach(source ${arg_SOURCES})
    get_filename_component(absolute ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(absolute MATCHES "\\.h$")
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${absolute})
      list(APPEND wanted ${published}/${relative})
      file(CONFIGURE OUTPUT ${published}/${relative} CONTENT "#pragma once\n#include \"${absolute}\"\n" @ONLY)
    endif()
  endforeach()
  # A header that moved to another target must not stay reachable through this one.
  file(GLOB_RECURSE present ${published}/*.h)
  foreach(file ${present})
    if(NOT file IN_LIST wanted)
      file(REMOVE ${file})
    endif()
  endforeach()
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${published}>)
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
    if(NOT part MATCHES "^(logic|windows)$" AND EXISTS ${PROJECT_SOURCE_DIR}/${name}/${part}/CMakeLists.txt)
      add_subdirectory(${name}/${part})
    endif()
  endforeach()
  if(ZR_GUI)
    add_subdirectory(${name}/windows)
  endif()
endfunction()
