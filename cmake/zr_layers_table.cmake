# zr_read_layer_table(FILE)
#
# Reads cmake/zr_layers.txt into zr_layer_folders (the folders in the table's order) and, for each folder,
# zr_layer_sees_<folder> (the folders it may include besides its own) and zr_layer_line_<folder> (its line as written).
macro(zr_read_layer_table file)
  file(STRINGS ${file} _zr_table_lines REGEX "^[^#].*:")
  set(zr_layer_folders "")
  foreach(_zr_line ${_zr_table_lines})
    string(REGEX MATCH "^([^:]+):(.*)$" _ "${_zr_line}")
    string(STRIP "${CMAKE_MATCH_1}" _zr_folder)
    string(STRIP "${CMAKE_MATCH_2}" _zr_sees)
    separate_arguments(_zr_sees UNIX_COMMAND "${_zr_sees}")
    list(APPEND zr_layer_folders ${_zr_folder})
    set(zr_layer_sees_${_zr_folder} ${_zr_sees})
    set(zr_layer_line_${_zr_folder} "${_zr_line}")
  endforeach()
endmacro()

# zr_layer_of(PATH OUT): the folder of the table PATH (relative to the source folder) belongs to, the longest listed
# folder it is inside or is; empty when none.
function(zr_layer_of path out)
  set(best "")
  set(best_length 0)
  foreach(folder ${zr_layer_folders})
    string(LENGTH "${folder}" length)
    if((path STREQUAL folder OR path MATCHES "^${folder}/") AND length GREATER best_length)
      set(best ${folder})
      set(best_length ${length})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()
