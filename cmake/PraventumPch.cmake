# Precompiled headers: the Qt and test headers that most units include are parsed once per kind
# of target instead of once per unit. There are three kinds, each with one small host target
# that compiles the header:
#   qt      - reaches Qt Core (core libraries, no windows)
#   janelas - reaches Qt Widgets (forms)
#   teste   - reaches Qt Widgets, Qt Test and GoogleTest (test executables and their helpers)
# (The Qt Sql headers are light and stay out, so that a kind does not depend on Qt Sql.)
# Every other target of a kind reuses its host's header (PRECOMPILE_HEADERS_REUSE_FROM): the tree
# builds with one set of flags, and the Qt module definitions that differ between targets do not
# appear in these headers. Should a header still not fit a unit, GCC compiles the unit from the
# plain headers and says so (-Winvalid-pch), which stays a warning even with PRAVENTUM_WERROR.
# GCC only: the fuzz build (clang) compiles without them.
option(PRAVENTUM_PCH "Precompiled headers for the Qt and test headers (GCC builds)" ON)

set(_praventum_pch_qt
    <algorithm> <functional> <memory> <optional> <vector>
    <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QMap>
    <QPair> <QPointer> <QSet> <QString> <QStringList> <QTimer> <QVariant>)
set(_praventum_pch_janelas ${_praventum_pch_qt}
    <QApplication> <QCheckBox> <QCloseEvent> <QComboBox> <QDialog> <QGridLayout> <QGroupBox>
    <QHBoxLayout> <QHeaderView> <QKeyEvent> <QLabel> <QLineEdit> <QPushButton> <QTableView>
    <QTableWidget> <QToolButton> <QVBoxLayout> <QWidget>)
set(_praventum_pch_teste ${_praventum_pch_janelas} <gtest/gtest.h> <QTest> <QTemporaryDir>)

# The kind of `alvo` from what it reaches (empty when no header fits it).
function(_praventum_pch_tipo alvo saida)
    _praventum_ligacoes(${alvo} ligados)
    set(core OFF)
    set(widgets OFF)
    set(teste OFF)
    set(gtest OFF)
    foreach(l IN LISTS ligados)
        if(l MATCHES "^Qt6?::Core$")
            set(core ON)
        elseif(l MATCHES "^Qt6?::Widgets$")
            set(widgets ON)
        elseif(l MATCHES "^Qt6?::Test$")
            set(teste ON)
        elseif(l MATCHES "^GTest::(gtest|GTest)$")
            set(gtest ON)
        endif()
    endforeach()
    set(tipo "")
    if(widgets AND teste AND gtest)
        set(tipo teste)
    elseif(widgets)
        set(tipo janelas)
    elseif(core)
        set(tipo qt)
    endif()
    set(${saida} "${tipo}" PARENT_SCOPE)
endfunction()

# Whether a header of `alvo` (listed, or beside a listed unit) declares a Qt object for moc.
function(_praventum_tem_qobject alvo fontes saida)
    get_target_property(pasta ${alvo} SOURCE_DIR)
    set(tem OFF)
    foreach(f IN LISTS fontes)
        if(f MATCHES "^\\$<")
            continue()
        endif()
        if(NOT IS_ABSOLUTE "${f}")
            set(f "${pasta}/${f}")
        endif()
        string(REGEX REPLACE "\\.(cpp|cc|cxx)$" ".h" h "${f}")
        if(h MATCHES "\\.h$" AND EXISTS "${h}")
            file(STRINGS "${h}" achados REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
            if(achados)
                set(tem ON)
                break()
            endif()
        endif()
    endforeach()
    set(${saida} ${tem} PARENT_SCOPE)
endfunction()

function(praventum_cabecalhos_precompilados)
    if(NOT PRAVENTUM_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        return()
    endif()
    # Listed before the hosts exist, so that they are not counted as users.
    _praventum_alvos_da_pasta("${PROJECT_SOURCE_DIR}" alvos)

    set(fonte "${CMAKE_BINARY_DIR}/praventum_pch/vazio.cpp")
    file(CONFIGURE OUTPUT "${fonte}" CONTENT "// Host of a precompiled header.\n")
    set(hospedes)
    foreach(tipo qt janelas teste)
        add_library(praventum_pch_${tipo} STATIC "${fonte}")
        set_target_properties(praventum_pch_${tipo} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
        target_link_libraries(praventum_pch_${tipo} PRIVATE Qt6::Core)
        if(NOT tipo STREQUAL "qt")
            target_link_libraries(praventum_pch_${tipo} PRIVATE Qt6::Widgets)
        endif()
        if(tipo STREQUAL "teste")
            target_link_libraries(praventum_pch_${tipo} PRIVATE GTest::gtest Qt6::Test)
        endif()
        target_precompile_headers(praventum_pch_${tipo} PRIVATE ${_praventum_pch_${tipo}})
    endforeach()

    set(usos "")
    foreach(alvo IN LISTS alvos)
        get_target_property(tipo_alvo ${alvo} TYPE)
        if(NOT tipo_alvo MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE|OBJECT_LIBRARY)$")
            continue()
        endif()
        get_target_property(proprios ${alvo} PRECOMPILE_HEADERS)
        get_target_property(desligado ${alvo} DISABLE_PRECOMPILE_HEADERS)
        if(proprios OR desligado)
            continue()
        endif()
        # Only targets that compile C++ of their own (no C: the hosts have no C header).
        get_target_property(fontes ${alvo} SOURCES)
        set(cpp OFF)
        set(c OFF)
        foreach(f IN LISTS fontes)
            if(f MATCHES "\\.(cpp|cc|cxx)$")
                set(cpp ON)
            elseif(f MATCHES "\\.c$")
                set(c ON)
            endif()
        endforeach()
        if(NOT cpp OR c)
            continue()
        endif()
        _praventum_pch_tipo(${alvo} tipo)
        if(tipo STREQUAL "")
            continue()
        endif()
        set_property(TARGET ${alvo} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM praventum_pch_${tipo})
        # A header that does not fit costs time, not correctness: never an error.
        target_compile_options(${alvo} PRIVATE -Wno-error=invalid-pch)
        # Loading a header costs about a second: the moc unit of a target without Qt objects
        # (an empty file) goes without.
        _praventum_tem_qobject(${alvo} "${fontes}" tem)
        if(NOT tem)
            get_target_property(pasta_fonte ${alvo} SOURCE_DIR)
            get_target_property(pasta_binaria ${alvo} BINARY_DIR)
            set_source_files_properties(
                "${pasta_binaria}/${alvo}_autogen/mocs_compilation.cpp" DIRECTORY "${pasta_fonte}"
                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
        string(APPEND usos " ${tipo}")
    endforeach()
    foreach(tipo qt janelas teste)
        string(REGEX MATCHALL " ${tipo}" n "${usos}")
        list(LENGTH n n)
        message(STATUS "Precompiled header '${tipo}': ${n} targets")
    endforeach()
endfunction()
