# The main window area: start-up, login and database preparation, menus and permissions,
# global error handling.
qt_add_library(shell_principal STATIC
    MenuPrincipal.h MenuPrincipal.cpp
    Principal_Regras.h Principal_Regras.cpp
    PrincipalServicos.h PrincipalServicos.cpp
    Login_Regras.h Login_Regras.cpp
    Senha.h Senha.cpp
    uVerificaException.h uVerificaException.cpp
    uAssertionErro.h uAssertionErro.cpp
    uLogin.h uLogin.cpp uLogin.ui
    uPrincipal.h uPrincipal.cpp uPrincipal.ui
)
target_include_directories(shell_principal PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(shell_principal PUBLIC shell Qt6::Widgets Qt6::Sql PRIVATE OpenSSL::Crypto)
set_target_properties(shell_principal PROPERTIES AUTOMOC ON AUTOUIC ON)
target_link_libraries(shell_principal PUBLIC shell_funcoes shell_pesquisa shell_filtro shell_servicos)
