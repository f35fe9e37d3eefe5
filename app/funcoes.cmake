# Shared function library: text, number and system routines, form helpers, text logs and the
# audit table, the message box, the progress and wait windows, certificate choice.
find_package(Qt6 6.4 REQUIRED COMPONENTS Xml)

qt_add_library(shell_funcoes STATIC
    uFuncoesTexto.h uFuncoesTexto.cpp
    uFuncoesSistema.h uFuncoesSistema.cpp
    uTextoNo.h
    uFormHelpers.h uFormHelpers.cpp
    uLogs.h uLogs.cpp
    uMensagensX.h uMensagensX.cpp
    uMensagensAplicacao.h uMensagensAplicacao.cpp
    uProgressoX.h uProgressoX.cpp
    uFrmMensagem.h uFrmMensagem.cpp
    uRelat.h uRelat.cpp
    uAux_Processos.h uAux_Processos.cpp
    uCertificado.h uCertificado.cpp
)
target_include_directories(shell_funcoes PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(shell_funcoes PUBLIC shell Qt6::Widgets Qt6::Xml PRIVATE OpenSSL::Crypto)
set_target_properties(shell_funcoes PROPERTIES AUTOMOC ON)
