# Registers a test executable with ctest; every test runs headless in its own program folder.
# Plain executables run as four shards (four processes sharing out the cases), so the start-up of
# a process is paid a few times per executable rather than once per case; labelled ones, and
# those tied to the private server or a lock, keep one ctest entry per case.
#   praventum_test(tst_x)                  plain tests
#   praventum_test(tst_x LABELS webengine) tests that start the web engine (heavy)
#   praventum_test(tst_x LABELS slow)      long tests (one label per executable)
#   praventum_test(tst_x SERVIDOR_FIREBIRD) tests that use the run's private Firebird server
#   praventum_test(tst_x EXCLUSIVO nome)   tests that must not overlap others holding the name
# ctest -j starts the costliest tests first, so that a long one does not start last: the times
# of the last run in the build folder (Testing/Temporary/CTestCostData.txt; the test command
# seeds a fresh folder from tests/custos.txt), else the COST given here by label.
function(praventum_test alvo)
    cmake_parse_arguments(PT "SERVIDOR_FIREBIRD" "EXCLUSIVO" "LABELS" ${ARGN})
    set(rotulos unit)
    if(PT_LABELS)
        # One label each: a list would be split like the environment below.
        list(LENGTH PT_LABELS n)
        if(n GREATER 1)
            message(FATAL_ERROR "praventum_test(${alvo}): one label per test executable")
        endif()
        set(rotulos ${PT_LABELS})
    endif()
    set(ambiente "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox --disable-gpu")
    set(extras)
    if(PT_LABELS STREQUAL "slow")
        list(APPEND extras COST 60)
    elseif(PT_LABELS STREQUAL "webengine")
        list(APPEND extras COST 30)
    endif()
    if(PT_SERVIDOR_FIREBIRD)
        string(APPEND ambiente ";PRAVENTUM_SERVIDOR_FIREBIRD=${PRAVENTUM_PASTA_SERVIDOR_FIREBIRD}")
        list(APPEND extras FIXTURES_REQUIRED ServidorFirebird)
    endif()
    if(PT_EXCLUSIVO)
        list(APPEND extras RESOURCE_LOCK ${PT_EXCLUSIVO})
    endif()
    if(NOT PT_LABELS AND NOT PT_SERVIDOR_FIREBIRD AND NOT PT_EXCLUSIVO)
        # Plain tests: a few processes per executable, each running its share of the cases
        # (every case still gets its own program folder and database).
        set(partes 4)
        math(EXPR ultima "${partes} - 1")
        foreach(i RANGE 0 ${ultima})
            add_test(NAME ${alvo}/${i} COMMAND ${alvo})
            set_tests_properties(${alvo}/${i} PROPERTIES
                TIMEOUT 900
                LABELS "${rotulos}"
                ENVIRONMENT "${ambiente};GTEST_TOTAL_SHARDS=${partes};GTEST_SHARD_INDEX=${i}")
        endforeach()
        return()
    endif()
    gtest_discover_tests(${alvo}
        DISCOVERY_TIMEOUT 60
        NO_PRETTY_VALUES
        # The discovered tests receive these as one flat list: ENVIRONMENT goes last, so that
        # its entries cannot swallow the labels and the time limit.
        PROPERTIES TIMEOUT 300
                   LABELS "${rotulos}"
                   ${extras}
                   ENVIRONMENT "${ambiente}")
endfunction()
