# Lookups and keys: record keys and references, the lookup dialog, the business-day calendar and
# the spreadsheet export of a table.
qt_add_library(shell_pesquisa STATIC
    uCatalogo.h uCatalogo.cpp
    uChaves.h uChaves.cpp
    uCalendario.h uCalendario.cpp
    Pesquisa_Regras.h Pesquisa_Regras.cpp
    uPesquisaX.h uPesquisaX.cpp
    uPlanTab.h uPlanTab.cpp
)
target_include_directories(shell_pesquisa PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(shell_pesquisa PUBLIC shell platform_planilha Qt6::Widgets Qt6::Sql Qt6::Gui)
target_link_libraries(shell_pesquisa PUBLIC shell_funcoes)
set_target_properties(shell_pesquisa PROPERTIES AUTOMOC ON)
