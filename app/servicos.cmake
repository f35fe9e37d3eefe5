# Outside web services: exchange rates from the maker's table service and the company-registry
# lookup.
qt_add_library(shell_servicos STATIC
    AjustesServicos.h AjustesServicos.cpp
    uClienteWeb.h uClienteWeb.cpp
    uTabSisco.h uTabSisco.cpp
    uTaxas.h uTaxas.cpp
    uConsultaCNPJ.h uConsultaCNPJ.cpp
)
target_include_directories(shell_servicos PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(shell_servicos PUBLIC shell Qt6::Network)
target_link_libraries(shell_servicos PUBLIC shell_funcoes)
