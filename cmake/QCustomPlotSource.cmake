# QCustomPlot for Qt 6 where no package of it exists (Windows). Debian's libqcustomplot-dev gives
# the package QCustomPlotQt6 with the target QCustomPlotQt6::QCustomPlotQt6; elsewhere
# ZORG_QCUSTOMPLOT_SOURCE names the folder of QCustomPlot's source release (2.1 or later, the one
# that holds qcustomplot.h and qcustomplot.cpp). The library is then built here as a static library
# under that target's name, and find_package(QCustomPlotQt6) finds this build.
set(zorg_qcustomplot_package ${CMAKE_BINARY_DIR}/qcustomplot-package)
set(ZORG_QCUSTOMPLOT_SOURCE "" CACHE PATH
    "Folder with qcustomplot.h and qcustomplot.cpp, built here when no QCustomPlotQt6 package is used")

if(ZORG_QCUSTOMPLOT_SOURCE)
    foreach(file qcustomplot.h qcustomplot.cpp)
        if(NOT EXISTS "${ZORG_QCUSTOMPLOT_SOURCE}/${file}")
            message(FATAL_ERROR "ZORG_QCUSTOMPLOT_SOURCE: ${ZORG_QCUSTOMPLOT_SOURCE}/${file} is missing")
        endif()
    endforeach()
    add_library(zorg_qcustomplot STATIC
        ${ZORG_QCUSTOMPLOT_SOURCE}/qcustomplot.cpp
        ${ZORG_QCUSTOMPLOT_SOURCE}/qcustomplot.h
    )
    set_target_properties(zorg_qcustomplot PROPERTIES AUTOMOC ON)
    # Its warnings are not ours to mend.
    target_compile_options(zorg_qcustomplot PRIVATE $<IF:$<CXX_COMPILER_ID:MSVC>,/W0,-w>)
    target_include_directories(zorg_qcustomplot SYSTEM PUBLIC ${ZORG_QCUSTOMPLOT_SOURCE})
    target_link_libraries(zorg_qcustomplot PUBLIC Qt6::Widgets Qt6::PrintSupport)
    add_library(QCustomPlotQt6::QCustomPlotQt6 ALIAS zorg_qcustomplot)

    # The package file find_package(QCustomPlotQt6) reads: the target exists already.
    file(WRITE ${zorg_qcustomplot_package}/QCustomPlotQt6Config.cmake
         "# QCustomPlot is built in this tree from ZORG_QCUSTOMPLOT_SOURCE.\n")
    set(QCustomPlotQt6_DIR ${zorg_qcustomplot_package} CACHE PATH "QCustomPlotQt6 package" FORCE)
elseif(QCustomPlotQt6_DIR STREQUAL zorg_qcustomplot_package)
    # The source was used before and is not any more: look for the package again.
    unset(QCustomPlotQt6_DIR CACHE)
endif()
