# Holds the sources to the layers: cmake -DROOT=<source tree> -DLAYOUT=<layout file> -P CheckLayers.cmake
#
# The layout file (written at configure time by tests/CMakeLists.txt) sets
#   ZORG_LAYERS            the layers from the bottom up (src/<layer>, library zorg_<layer>)
#   ZORG_FOLDERS           the folders holding a library's or a program's sources
#   ZORG_LINKS_<folder>    what the targets built from that folder link themselves
#   ZORG_FOLDERS_NOT_BUILT folders whose targets this system does not build
#
# Rules:
#   - every folder of src/ is a layer, and every source under src/, app/ and tools/ is in a folder
#     of the layout;
#   - a layer's library links only layers before it;
#   - an #include "x/..." names the source's own layer or a layer its folder's targets link
#     themselves (what a linked library links in turn is not enough); an #include without a
#     folder names a file beside the source; no include climbs out with "..".
# Every fault is named with its file and line; the script fails when there is any.
cmake_minimum_required(VERSION 3.22)

if(NOT ROOT OR NOT LAYOUT)
    message(FATAL_ERROR "usage: cmake -DROOT=<source tree> -DLAYOUT=<layout file> -P ${CMAKE_CURRENT_LIST_FILE}")
endif()
include(${LAYOUT})

string(REPLACE ";" " < " order "${ZORG_LAYERS}")
set(faults "")
set(fault_count 0)
macro(fault text)
    string(APPEND faults "  ${text}\n")
    math(EXPR fault_count "${fault_count} + 1")
endmacro()

# The layers a folder's targets link themselves.
macro(linked_layers folder out)
    set(${out} "")
    foreach(item IN LISTS ZORG_LINKS_${folder})
        if(item MATCHES "^zorg_(.+)$" AND CMAKE_MATCH_1 IN_LIST ZORG_LAYERS)
            list(APPEND ${out} ${CMAKE_MATCH_1})
        endif()
    endforeach()
endmacro()

# A library links only layers before it.
foreach(layer IN LISTS ZORG_LAYERS)
    if(NOT "src/${layer}" IN_LIST ZORG_FOLDERS)
        continue()
    endif()
    list(FIND ZORG_LAYERS ${layer} own_rank)
    linked_layers("src/${layer}" linked)
    foreach(other IN LISTS linked)
        list(FIND ZORG_LAYERS ${other} other_rank)
        if(other_rank GREATER_EQUAL own_rank)
            fault("zorg_${layer} links zorg_${other}, which is not below it (layers from the bottom: ${order})")
        endif()
    endforeach()
endforeach()

file(GLOB_RECURSE sources RELATIVE ${ROOT} LIST_DIRECTORIES false
    ${ROOT}/src/*.h ${ROOT}/src/*.cpp ${ROOT}/app/*.h ${ROOT}/app/*.cpp
    ${ROOT}/tools/*.h ${ROOT}/tools/*.cpp)
list(SORT sources)
set(unknown_folders "")

foreach(source IN LISTS sources)
    # The folder the source belongs to: a layer's under src/, else the longest folder of the layout.
    set(folder "")
    set(own_layer "")
    if(source MATCHES "^src/([^/]+)/")
        set(own_layer ${CMAKE_MATCH_1})
        if(NOT own_layer IN_LIST ZORG_LAYERS)
            if(NOT own_layer IN_LIST unknown_folders)
                list(APPEND unknown_folders ${own_layer})
                fault("src/${own_layer}: a folder that is no layer (layers from the bottom: ${order})")
            endif()
            continue()
        endif()
        set(folder "src/${own_layer}")
    else()
        foreach(candidate IN LISTS ZORG_FOLDERS)
            string(LENGTH "${candidate}" candidate_length)
            string(LENGTH "${folder}" folder_length)
            if(source MATCHES "^${candidate}/" AND candidate_length GREATER folder_length)
                set(folder ${candidate})
            endif()
        endforeach()
    endif()
    foreach(candidate IN LISTS ZORG_FOLDERS_NOT_BUILT)
        if(source MATCHES "^${candidate}/")
            set(folder "not built")
        endif()
    endforeach()
    if(folder STREQUAL "not built")
        continue() # this system does not build that folder's targets (k7sim on Windows)
    elseif(NOT folder IN_LIST ZORG_FOLDERS)
        fault("${source}: in no folder of a library or program the layer check knows")
        continue()
    endif()
    linked_layers(${folder} allowed)
    if(own_layer)
        list(APPEND allowed ${own_layer})
    endif()
    list(REMOVE_DUPLICATES allowed)
    get_filename_component(source_dir ${ROOT}/${source} DIRECTORY)

    file(READ ${ROOT}/${source} text)
    string(REGEX MATCHALL "(^|\n)[ \t]*#[ \t]*include[ \t]*\"[^\"\n]*\"" includes "${text}")
    foreach(include_line IN LISTS includes)
        string(REGEX REPLACE "^\n" "" include_line "${include_line}")
        string(REGEX REPLACE ".*\"([^\"]*)\"$" "\\1" path "${include_line}")
        set(why "")
        if(path MATCHES "(^|/)\\.\\.(/|$)")
            set(why "climbs out of its folder; name the layer instead")
        elseif(NOT path MATCHES "/")
            if(NOT EXISTS ${source_dir}/${path})
                set(why "is not beside it; name the layer's folder")
            endif()
        else()
            string(REGEX REPLACE "/.*" "" layer "${path}")
            if(NOT layer IN_LIST allowed AND NOT EXISTS ${source_dir}/${path})
                string(REPLACE ";" ", " allowed_text "${allowed}")
                set(why "${folder} may include only: ${allowed_text}")
            endif()
        endif()
        if(why)
            string(FIND "${text}" "${include_line}" at)
            string(SUBSTRING "${text}" 0 ${at} before)
            string(REGEX REPLACE "[^\n]" "" newlines "${before}")
            string(LENGTH "${newlines}" line)
            math(EXPR line "${line} + 1")
            fault("${source}:${line}: #include \"${path}\": ${why}")
        endif()
    endforeach()
endforeach()

list(LENGTH sources source_count)
if(fault_count GREATER 0)
    message(FATAL_ERROR "layers: ${fault_count} fault(s) in ${source_count} sources\n${faults}")
endif()
message(STATUS "layers: ${source_count} sources keep to the layers ${order}")
