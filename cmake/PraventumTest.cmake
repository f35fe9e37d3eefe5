# Registers a test executable with ctest; every test runs headless in its own program folder.
#   praventum_test(tst_x)                  plain tests
#   praventum_test(tst_x LABELS webengine) tests that start the web engine (slow, heavy)
function(praventum_test alvo)
    cmake_parse_arguments(PT "" "" "LABELS" ${ARGN})
    set(rotulos unit)
    if(PT_LABELS)
        set(rotulos ${PT_LABELS})
    endif()
    gtest_discover_tests(${alvo}
        DISCOVERY_TIMEOUT 60
        NO_PRETTY_VALUES
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox --disable-gpu"
                   TIMEOUT 300
                   LABELS "${rotulos}")
endfunction()
