# The layer check on a small tree of its own: cmake -DCHECK=<CheckLayers.cmake> -DWORK=<folder> -P
# Each case plants one source; the check must name each fault with its file and line, and no
# source that keeps to the layers.
cmake_minimum_required(VERSION 3.22)

file(REMOVE_RECURSE ${WORK})
# common < link < measure < reports; link wrongly links measure, above it.
file(WRITE ${WORK}/layout.cmake [=[
set(ZORG_LAYERS common link measure reports)
set(ZORG_FOLDERS src/common src/link src/measure src/reports app)
set(ZORG_FOLDERS_NOT_BUILT tools/k7sim)
set(ZORG_LINKS_src/common "Qt6::Core")
set(ZORG_LINKS_src/link "zorg_common;zorg_measure")
set(ZORG_LINKS_src/measure "zorg_link;Qt6::Core")
set(ZORG_LINKS_src/reports "zorg_common;zorg_link;zorg_measure")
set(ZORG_LINKS_app "zorg_measure")
]=])

# Sources that keep to the layers: their own layer, a linked one, a file beside them, a subfolder.
set(good
    "src/measure/Fine.h|#pragma once\n#include \"link/A.h\"\n#include \"measure/B.h\"\n#include <QString>"
    "src/measure/Fine.cpp|#include \"Fine.h\"\n#include \"sub/C.h\"\n// #include \"reports/D.h\" mentioned"
    "src/measure/sub/C.h|#pragma once"
    "tools/k7sim/Sim.cpp|#include \"reports/D.h\"")
# source|text|what the check must say about it
set(bad
    "src/measure/Up.h|#pragma once\n\n#include \"reports/D.h\"|src/measure/Up.h:3: #include \"reports/D.h\": src/measure may include only: link, measure"
    "src/measure/Skips.cpp|#include \"link/A.h\"\n  #  include \"common/E.h\"|src/measure/Skips.cpp:2: #include \"common/E.h\": src/measure may include"
    "src/reports/Climbs.cpp|#include \"../measure/B.h\"|src/reports/Climbs.cpp:1: #include \"../measure/B.h\": climbs out"
    "src/reports/Bare.cpp|#include \"B.h\"|src/reports/Bare.cpp:1: #include \"B.h\": is not beside it"
    "app/main.cpp|#include \"measure/B.h\"\n#include \"reports/D.h\"|app/main.cpp:2: #include \"reports/D.h\": app may include only: measure"
    "src/extra/X.h|#pragma once|src/extra: a folder that is no layer"
    "tools/other/Y.cpp|int y = 0|tools/other/Y.cpp: in no folder"
    "src/link/Any.h|#pragma once|zorg_link links zorg_measure, which is not below it")

foreach(case IN LISTS good bad)
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 source)
    list(GET case 1 text)
    file(WRITE ${WORK}/${source} "${text}\n")
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -DLAYOUT=${WORK}/layout.cmake -P ${CHECK}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
set(failures "")
if(result EQUAL 0)
    string(APPEND failures "the check passed a tree with faults\n")
endif()
foreach(case IN LISTS bad)
    string(REPLACE "|" ";" case "${case}")
    list(GET case 2 expected)
    string(FIND "${out}" "${expected}" at)
    if(at EQUAL -1)
        string(APPEND failures "not said: ${expected}\n")
    endif()
endforeach()
foreach(case IN LISTS good)
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 source)
    string(FIND "${out}" "${source}" at)
    if(NOT at EQUAL -1)
        string(APPEND failures "named although it keeps to the layers: ${source}\n")
    endif()
endforeach()
if(failures)
    message(FATAL_ERROR "${failures}")
endif()
