# cmake -DZR_SOURCE_DIR=DIR [-DZR_CLANG_FORMAT=PROGRAM] -P zr_check_format.cmake
#
# Holds every C++ file of the project to .clang-format: clang-format --dry-run --Werror over them all, failing with the
# name of each file it would change. Without clang-format it says so and the test is skipped (the test's
# SKIP_REGULAR_EXPRESSION matches the message): scripts/install-deps installs it.
cmake_minimum_required(VERSION 3.25)
if(NOT ZR_SOURCE_DIR)
  message(FATAL_ERROR "ZR_SOURCE_DIR is not set")
endif()
set(root ${ZR_SOURCE_DIR})
if(NOT ZR_CLANG_FORMAT OR NOT EXISTS "${ZR_CLANG_FORMAT}")
  message("zr_check_format: clang-format is not installed, nothing checked")
  return()
endif()

# The files the layer check reads: every C++ file outside build trees (a folder with a CMakeCache.txt) and hidden
# folders.
set(sources "")
file(GLOB top LIST_DIRECTORIES true RELATIVE ${root} ${root}/*)
foreach(dir ${top})
  if(IS_DIRECTORY ${root}/${dir} AND NOT dir MATCHES "^\\." AND NOT EXISTS ${root}/${dir}/CMakeCache.txt)
    file(GLOB_RECURSE found RELATIVE ${root} ${root}/${dir}/*.cpp ${root}/${dir}/*.h)
    list(APPEND sources ${found})
  endif()
endforeach()
list(SORT sources)

# In batches of a hundred, so that no command line grows past what the system takes.
set(unformatted "")
set(batch "")
list(LENGTH sources count)
foreach(source ${sources} "")
  if(NOT source STREQUAL "")
    list(APPEND batch ${source})
    list(LENGTH batch batch_length)
    if(batch_length LESS 100)
      continue()
    endif()
  endif()
  if(batch)
    execute_process(COMMAND ${ZR_CLANG_FORMAT} --dry-run --Werror ${batch}
      WORKING_DIRECTORY ${root} RESULT_VARIABLE status ERROR_VARIABLE complaints OUTPUT_QUIET)
    if(NOT status EQUAL 0)
      string(REGEX MATCHALL "(^|\n)[^\n:]+:[0-9]+:[0-9]+: error:" hits "${complaints}")
      foreach(hit ${hits})
        string(REGEX REPLACE "^\n?([^\n:]+):[0-9]+:[0-9]+: error:$" "\\1" file "${hit}")
        list(APPEND unformatted ${file})
      endforeach()
      if(NOT hits)
        message(FATAL_ERROR "clang-format failed:\n${complaints}")
      endif()
    endif()
    set(batch "")
  endif()
endforeach()

if(unformatted)
  list(REMOVE_DUPLICATES unformatted)
  list(LENGTH unformatted wrong)
  list(JOIN unformatted "\n  " text)
  message(FATAL_ERROR "${wrong} of ${count} files are not formatted as .clang-format says "
    "(clang-format -i FILE... formats them):\n  ${text}")
endif()
message(STATUS "${count} files, every one formatted as .clang-format says")
