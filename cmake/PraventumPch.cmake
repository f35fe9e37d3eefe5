# Precompiled headers: the Qt and test headers that most units include are parsed once per kind
# of target instead of once per unit. There are three kinds, each with one small host target
# that compiles the header:
#   qt      - reaches Qt Core (core libraries, no windows)
#   janelas - reaches Qt Widgets (forms)
#   teste   - reaches Qt Widgets, Qt Test and GoogleTest (test executables and their helpers)
#   teste_rede - the same and Qt Network (Qt Test's header reads QT_NETWORK_LIB)
# (The Qt Sql headers are light and stay out, so that a kind does not depend on Qt Sql.)
# Every other target of a kind reuses its host's header (PRECOMPILE_HEADERS_REUSE_FROM): the tree
# builds with one set of flags, and the Qt module definitions that differ between targets do not
# appear in these headers. Should a header still not fit a unit, GCC compiles the unit from the
# plain headers and says so (-Winvalid-pch), which stays a warning even with PRAVENTUM_WERROR.
# GCC only: the fuzz build (clang) compiles without them.
# Units compiled together parse these headers once per batch already; a precompiled header on
# top of that roughly doubled the processor time of a batch (each compiler run maps the whole
# header, some 220 MB, into memory), so it is the default only for units compiled one by one.
if(PRAVENTUM_UNIDADES_JUNTAS)
    option(PRAVENTUM_PCH "Precompiled headers for the Qt and test headers (GCC builds)" OFF)
else()
    option(PRAVENTUM_PCH "Precompiled headers for the Qt and test headers (GCC builds)" ON)
endif()

# Units that include a library whose headers clash with Qt's keyword macros (NSS names a member
# "slots") include it before any Qt header, which a precompiled header would defeat: such units
# compile without one.
set(_praventum_pch_conflito "^[ \t]*#[ \t]*include[ \t]*<(cert|certdb|nss|pk11pub|secmod[a-z]*|prio|nspr)\\.h>")

set(_praventum_pch_qt
    <algorithm> <functional> <memory> <optional> <vector>
    <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QMap>
    <QPair> <QPointer> <QSet> <QString> <QStringList> <QTimer> <QVariant>)
set(_praventum_pch_janelas ${_praventum_pch_qt}
    <QApplication> <QCheckBox> <QCloseEvent> <QComboBox> <QDialog> <QGridLayout> <QGroupBox>
    <QHBoxLayout> <QHeaderView> <QKeyEvent> <QLabel> <QLineEdit> <QPushButton> <QTableView>
    <QTableWidget> <QToolButton> <QVBoxLayout> <QWidget>)
set(_praventum_pch_teste ${_praventum_pch_janelas} <gtest/gtest.h> <QTest> <QTemporaryDir>)
set(_praventum_pch_teste_rede ${_praventum_pch_teste})

# The kind of `alvo` from what it reaches (empty when no header fits it).
function(_praventum_pch_tipo alvo saida)
    _praventum_ligacoes(${alvo} ligados)
    set(core OFF)
    set(widgets OFF)
    set(teste OFF)
    set(gtest OFF)
    set(rede OFF)
    foreach(l IN LISTS ligados)
        if(l MATCHES "^Qt6?::Core$")
            set(core ON)
        elseif(l MATCHES "^Qt6?::Widgets$")
            set(widgets ON)
        elseif(l MATCHES "^Qt6?::Test$")
            set(teste ON)
        elseif(l MATCHES "^GTest::(gtest|GTest)$")
            set(gtest ON)
        elseif(l MATCHES "^Qt6?::Network$")
            set(rede ON)
        endif()
    endforeach()
    set(tipo "")
    if(widgets AND teste AND gtest AND rede)
        set(tipo teste_rede)
    elseif(widgets AND teste AND gtest)
        set(tipo teste)
    elseif(widgets)
        set(tipo janelas)
    elseif(core)
        set(tipo qt)
    endif()
    set(${saida} "${tipo}" PARENT_SCOPE)
endfunction()

# Whether a header of `alvo` (listed, or beside a listed unit) declares a Qt object for moc.
function(_praventum_tem_qobject alvo saida)
    _praventum_arquivos_do_alvo(${alvo} arquivos)
    set(tem OFF)
    foreach(f IN LISTS arquivos)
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
    _praventum_alvos_compilados(alvos)

    set(fonte "${CMAKE_BINARY_DIR}/praventum_pch/vazio.cpp")
    file(CONFIGURE OUTPUT "${fonte}" CONTENT "// Host of a precompiled header.\n")
    set(hospedes)
    # The test kinds exist only in a build with the tests (the program's own build has no
    # GoogleTest).
    set(tipos qt janelas)
    if(TARGET GTest::gtest)
        list(APPEND tipos teste teste_rede)
    endif()
    foreach(tipo IN LISTS tipos)
        add_library(praventum_pch_${tipo} STATIC "${fonte}")
        set_target_properties(praventum_pch_${tipo} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
        target_link_libraries(praventum_pch_${tipo} PRIVATE Qt6::Core)
        if(NOT tipo STREQUAL "qt")
            target_link_libraries(praventum_pch_${tipo} PRIVATE Qt6::Widgets)
        endif()
        if(tipo MATCHES "^teste")
            target_link_libraries(praventum_pch_${tipo} PRIVATE GTest::gtest Qt6::Test)
        endif()
        if(tipo STREQUAL "teste_rede")
            target_link_libraries(praventum_pch_${tipo} PRIVATE Qt6::Network)
        endif()
        target_precompile_headers(praventum_pch_${tipo} PRIVATE ${_praventum_pch_${tipo}})
    endforeach()

    set(usos)
    foreach(alvo IN LISTS alvos)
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
        get_target_property(pasta_fonte ${alvo} SOURCE_DIR)
        _praventum_arquivos_do_alvo(${alvo} arquivos)
        list(FILTER arquivos INCLUDE REGEX "\\.(cpp|cc|cxx)$")
        foreach(caminho IN LISTS arquivos)
            file(STRINGS "${caminho}" conflitos REGEX "${_praventum_pch_conflito}")
            if(conflitos)
                set_source_files_properties("${caminho}" DIRECTORY "${pasta_fonte}"
                                            PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
            endif()
        endforeach()
        # Loading a header costs about a second: the moc unit of a target without Qt objects
        # (an empty file) goes without.
        _praventum_tem_qobject(${alvo} tem)
        if(NOT tem)
            get_target_property(pasta_binaria ${alvo} BINARY_DIR)
            set_source_files_properties(
                "${pasta_binaria}/${alvo}_autogen/mocs_compilation.cpp" DIRECTORY "${pasta_fonte}"
                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
        list(APPEND usos ${tipo})
    endforeach()
    foreach(tipo qt janelas teste teste_rede)
        set(n ${usos})
        list(FILTER n INCLUDE REGEX "^${tipo}$")
        list(LENGTH n n)
        message(STATUS "Precompiled header '${tipo}': ${n} targets")
    endforeach()
endfunction()

# Qt's generators (moc, uic, rcc) run a step of their own for every target that has them on,
# scanning its files and compiling what they make, even when nothing is there to make: most
# targets, the test programs above all, declare no Qt object. They stay on only where a listed
# file (or the header beside a listed unit) declares one, includes what uic or moc makes, or is
# a form or resource file.
function(praventum_geradores_so_onde_servem)
    _praventum_alvos_compilados(alvos)
    set(desligados 0)
    foreach(alvo IN LISTS alvos)
        get_target_property(automoc ${alvo} AUTOMOC)
        if(NOT automoc)
            continue()
        endif()
        _praventum_arquivos_do_alvo(${alvo} arquivos expressao)
        set(usa ${expressao})
        foreach(f IN LISTS arquivos)
            if(usa)
                break()
            endif()
            if(f MATCHES "\\.(ui|qrc)$")
                set(usa ON)
                break()
            endif()
            set(lidos "${f}")
            if(f MATCHES "\\.(cpp|cc|cxx)$")
                string(REGEX REPLACE "\\.(cpp|cc|cxx)$" ".h" h "${f}")
                if(EXISTS "${h}")
                    list(APPEND lidos "${h}")
                endif()
            endif()
            foreach(a IN LISTS lidos)
                file(STRINGS "${a}" achados
                     REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|#[ \t]*include[ \t]*[\"<](ui_|moc_)|\\.moc[\">]")
                if(achados)
                    set(usa ON)
                    break()
                endif()
            endforeach()
        endforeach()
        if(NOT usa)
            set_target_properties(${alvo} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
            math(EXPR desligados "${desligados} + 1")
        endif()
    endforeach()
    message(STATUS "Qt generators off in ${desligados} targets with nothing to generate")
endfunction()
