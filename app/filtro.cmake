# Record selection filter with the statements of the list forms, the orphan-lot clean-up and
# invoice value, and the configuration form.
qt_add_library(shell_filtro STATIC
    FiltrarSelecao.h FiltrarSelecao.cpp
    PesquisaChave.h PesquisaChave.cpp
    uFiltrarSelecao.h uFiltrarSelecao.cpp
    uLoteOrfao.h uLoteOrfao.cpp
    uConfig.h uConfig.cpp
)
target_include_directories(shell_filtro PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(shell_filtro PUBLIC shell Qt6::Widgets Qt6::Sql)
target_link_libraries(shell_filtro PUBLIC shell_funcoes shell_pesquisa)
set_target_properties(shell_filtro PROPERTIES AUTOMOC ON AUTOUIC ON)
