/*
 * Holds the program's menu table, the registry of the forms that menu items open, and the rules
 * that decide which items a user may use. Each row names its parent, its permission id, the form
 * key it opens and its mode; tool-bar rows also name the main-menu twin they obey. Forms are
 * registered by key with a factory and an instance policy, and lancaForm builds them, or brings
 * back the open one, and places them below the main window's bars. EstadoMenu sets each item's
 * starting visibility, marks items denied by the permission string, then blocks items whose form
 * is not registered and branches left with nothing usable. Forms must be registered before
 * aplicaLancadores runs, and defineAreaForms must be called before forms open if they are to be
 * placed.
 */
#include "app/principal/Principal_Menu.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include "base/janelas/FuncoesForm.h"

namespace {

using M = ModoItem;
// Short flags so that each table row fits on one line; the EstadoMenu constructor turns them into
// each item's starting visibility, and every B row is visible.
constexpr bool H = true;  // stored hidden
constexpr bool V = false; // visible

// clang-format off
// Main menu (mmPraventum).
#define I(nome, pai, leg, id, abre, modo, oculto) {nome, pai, leg, id, abre, modo, oculto, false, ""}
// Tool-bar drop-downs (mmButtons), each obeying its main-menu twin.
#define B(nome, pai, leg, id, abre, modo, gemeo) {nome, pai, leg, id, abre, modo, V, true, gemeo}

// Row order is menu order, because filhosMenu returns children in table order. Names must be
// unique: itemMenu's hash keeps the later of two equal names. An id of 0 asks for no permission of
// its own. A row with an empty form key is a branch. A tool-bar row is permitted only if its
// twin's whole chain is permitted, so PrazosRPC1 needs both its own id 58 and the chain of
// RPCVerificarPrazos1.
const QList<ItemMenu> g_itens = {
    I("Cadastros1", "", "&Cadastros", 1, "", M::Nenhum, V),
    I("AdquirenteVendedor1", "Cadastros1", "&Adquirente / Vendedor", 2, "TfrmAdq_Vend", M::Nenhum, V),
    I("Despesa1", "Cadastros1", "&Despesa", 63, "TfrmDespesa", M::Nenhum, V),
    I("Enquadramento1", "Cadastros1", "&Enquadramento", 4, "TfrmEnquadramento", M::Nenhum, V),
    I("GrupodeClientes1", "Cadastros1", "&Grupo de Clientes", 83, "TfrmGrupo_Clientes", M::Nenhum, V),
    I("Moeda1", "Cadastros1", "&Moeda", 5, "TfrmMoeda", M::Nenhum, V),
    I("NBS1", "Cadastros1", "&NBS", 8, "TfrmNBS", M::Nenhum, V),
    I("OperadorGestor1", "Cadastros1", "&Operador / Gestor", 71, "TfrmOperador_Gestor", M::Nenhum, H),
    I("Pais1", "Cadastros1", "&País", 6, "TfrmPais", M::Nenhum, V),
    I("Perfil1", "Cadastros1", "&Perfil", 3, "TfrmPerfis", M::Nenhum, V),
    I("Servico1", "Cadastros1", "&Serviço", 13, "TfrmServico", M::Nenhum, V),
    I("Texto1", "Cadastros1", "&Texto", 82, "TfrmTexto", M::Nenhum, V),
    I("Usuario1", "Cadastros1", "&Usuário", 7, "TfrmUsuario", M::Nenhum, V),

    I("Movimentacao1", "", "&Movimentação", 11, "", M::Nenhum, V),
    I("RAS1", "Movimentacao1", "&RAS (Registro de Aquisição de Serviços)", 12, "", M::Nenhum, V),
    I("RASSimplificado1", "RAS1", "RAS &Simplificado", 17, "TfrmRAS_Simplificado", M::Nenhum, V),
    I("RASInclusaoAlteracao1", "RAS1", "&Inclusão / Alteração", 14, "TfrmRAS_Dados", M::Inclusao, V),
    I("RASRetificacao1", "RAS1", "&Retificação", 15, "TfrmRAS_Dados", M::Retificacao, V),
    I("RASGerarArquivoXML1", "RAS1", "&Gerar Arquivo de Lote - RAS", 16, "TfrmRAS_XML10", M::Nenhum, V),
    I("ReenviarLoteRAS1", "RAS1", "Reenviar &Lote - RAS", 91, "TfrmRAS_ReenvioLote", M::Nenhum, V),
    I("RegistrodoRAS1", "RAS1", "R&egistro do RAS", 22, "TfrmRAS_Registro", M::Nenhum, V),
    I("RASAditivo1", "RAS1", "&Aditivo", 18, "", M::Nenhum, V),
    I("RASAditivoInclusao1", "RASAditivo1", "I&nclusão / Alteração", 19, "TfrmRAS_Aditivo", M::Inclusao, V),
    I("RASAditivoRetificacao1", "RASAditivo1", "R&etificação", 20, "TfrmRAS_Aditivo", M::Retificacao, V),
    I("RASAditivoGerarArquivoXML1", "RASAditivo1", "Gerar &Lote - Aditivo", 21, "TfrmRAS_Aditivo_XML10", M::Nenhum, V),
    I("ReenviarLoteRASAditivo1", "RASAditivo1", "&Reenviar Lote - Aditivo", 92, "TfrmRAS_Aditivo_ReenvioLote", M::Nenhum, V),
    I("RegistrodeAditivo1", "RASAditivo1", "Regis&tro de Aditivo", 23, "TfrmRAS_Aditivo_Registro", M::Nenhum, V),
    I("RAS_RP1", "RAS1", "R&P (Reg. de Pagamento)", 0, "", M::Nenhum, V),
    I("RAS_RPInclusaoAlteracao1", "RAS_RP1", "&Inclusão / Alteração", 24, "TfrmRP_Dados", M::Inclusao, V),
    // The RP and RF rectifications have no permission of their own: they need the right to
    // edit RPs (RFs), as their editor does.
    I("RAS_RPRetificacao1", "RAS_RP1", "R&etificação", 24, "TfrmRP_Dados", M::Retificacao, V),
    I("RAS_RPGerarArquivoXML1", "RAS_RP1", "&Gerar Arquivo de Lote - RP", 25, "TfrmRAS_RP_XML10", M::Nenhum, V),
    I("ReenviarLoteRP1", "RAS_RP1", "Reen&viar Lote - RP", 93, "TfrmRAS_RP_ReenvioLote", M::Nenhum, V),
    I("RAS_RPRegistrodeRP1", "RAS_RP1", "&Registro de RP", 26, "TfrmRAS_RP_Registro", M::Nenhum, V),
    I("RASVerificarPrazos1", "RAS1", "&Verificar Prazos", 33, "TfrmRAS_Prazos", M::Nenhum, V),
    I("RASConsultarProtocolo", "RAS1", "&Consultar Protocolo", 0, "", M::Nenhum, V),
    I("ConsultarProtocoloRAS", "RASConsultarProtocolo", "&RAS", 0, "TfrmRAS_Protocolo", M::Nenhum, V),
    I("ConsultarProtocoloRP", "RASConsultarProtocolo", "R&P", 0, "TfrmRAS_RP_Protocolo", M::Nenhum, V),
    I("DuplicarRAS1", "RAS1", "&Duplicar RAS", 98, "TfrmRAS_Duplicar", M::Nenhum, V),
    I("RVS1", "Movimentacao1", "R&VS (Registro de Venda de Serviços)", 34, "", M::Nenhum, V),
    I("RVSSimplificado1", "RVS1", "RVS &Simplificado", 38, "TfrmRVS_Simplificado", M::Nenhum, V),
    I("RVSInclusaoAlteracao1", "RVS1", "&Inclusão / Alteração", 35, "TfrmRVS_Dados", M::Inclusao, V),
    I("RVSRetificacao1", "RVS1", "&Retificação", 36, "TfrmRVS_Dados", M::Retificacao, V),
    I("GerarArquivodeLoteRVS1", "RVS1", "&Gerar Arquivo de Lote - RVS", 37, "TfrmRVS_XML10", M::Nenhum, V),
    I("ReenviarLoteRVS1", "RVS1", "Reenviar &Lote - RVS", 94, "TfrmRVS_ReenvioLote", M::Nenhum, V),
    I("RegistrodoRVS1", "RVS1", "R&egistro do RVS", 43, "TfrmRVS_Registro", M::Nenhum, V),
    I("RVSAditivo1", "RVS1", "&Aditivo", 39, "", M::Nenhum, V),
    I("RVS_Aditivo_InclusaoAlteracao1", "RVSAditivo1", "I&nclusão / Alteração", 40, "TfrmRVS_Aditivo", M::Inclusao, V),
    I("RVS_Aditivo_Retificacao1", "RVSAditivo1", "R&etificação", 41, "TfrmRVS_Aditivo", M::Retificacao, V),
    I("RVSGerarLoteAditivo1", "RVSAditivo1", "Gerar &Lote - Aditivo", 42, "TfrmRVS_Aditivo_XML10", M::Nenhum, V),
    I("ReenviarLoteRVSAditivo1", "RVSAditivo1", "&Reenviar Lote - Aditivo", 95, "TfrmRVS_Aditivo_ReenvioLote", M::Nenhum, V),
    I("RVSRegistrodeAditivo1", "RVSAditivo1", "Regis&tro de Aditivo", 44, "TfrmRVS_Aditivo_Registro", M::Nenhum, V),
    I("RFRegdeFaturamento1", "RVS1", "R&F (Reg. de Faturamento)", 46, "", M::Nenhum, V),
    I("RVS_RFInclusaoAlteracao1", "RFRegdeFaturamento1", "&Inclusão / Alteração", 45, "TfrmRVS_RF_Dados", M::Inclusao, V),
    I("Retificao1", "RFRegdeFaturamento1", "R&etificação", 45, "TfrmRVS_RF_Dados", M::Retificacao, V),
    I("GerarArquivodeLoteRFRVS1", "RFRegdeFaturamento1", "&Gerar Arquivo de Lote - RF", 47, "TfrmRVS_RF_XML10", M::Nenhum, V),
    I("ReenviarLoteRF1", "RFRegdeFaturamento1", "Reen&viar Lote - RF", 96, "TfrmRVS_RF_ReenvioLote", M::Nenhum, V),
    I("RegistrodeRF1", "RFRegdeFaturamento1", "&Registro de RF", 48, "TfrmRVS_RF_Registro", M::Nenhum, V),
    I("RVSVerificarPrazos1", "RVS1", "&Verificar Prazos", 53, "TfrmRVS_Prazos", M::Nenhum, V),
    I("RVSConsultarProtocolo", "RVS1", "&Consultar Protocolo", 0, "", M::Nenhum, V),
    I("ConsultarProtocoloRVS", "RVSConsultarProtocolo", "&RVS", 0, "TfrmRVS_Protocolo", M::Nenhum, V),
    I("ConsultarProtocoloRF", "RVSConsultarProtocolo", "R&F", 0, "TfrmRVS_RF_Protocolo", M::Nenhum, V),
    I("DuplicarRVS1", "RVS1", "&Duplicar RVS", 99, "TfrmRVS_Duplicar", M::Nenhum, V),
    I("RPC1", "Movimentacao1", "RP&C (Registro de Presença Comercial no Exterior)", 54, "", M::Nenhum, V),
    I("RPCInclusaoAlteracao1", "RPC1", "&Inclusão / Alteração", 55, "TfrmRPC_Dados", M::Inclusao, V),
    I("RPCRetificacao1", "RPC1", "&Retificação", 56, "TfrmRPC_Dados", M::Retificacao, V),
    I("RegistrodeRPC1", "RPC1", "R&egistro de RPC", 57, "TfrmRPC_Registro", M::Nenhum, V),
    I("RPCVerificarPrazos1", "RPC1", "&Verificar Prazos", 0, "TfrmRPC_Prazos", M::Nenhum, V),
    I("Lanamentos1", "Movimentacao1", "&Lançamentos Adicionais", 64, "TfrmLancamento", M::Nenhum, V),
    I("BaixadeFaturamento1", "Movimentacao1", "&Baixa de Faturamento", 72, "", M::Nenhum, H),
    I("BaixaFatRASRP1", "BaixadeFaturamento1", "&RAS / RP", 73, "TfrmRAS_Baixa", M::Nenhum, V),
    I("BaixaFatRVSRF1", "BaixadeFaturamento1", "R&VS / RF", 74, "TfrmRVS_Baixa", M::Nenhum, V),
    I("BaixadeComissoes1", "Movimentacao1", "Baixa &de Comissões", 104, "TfrmComissao_Baixa", M::Nenhum, H),

    I("Relatorios1", "", "&Relatórios", 27, "", M::Nenhum, V),
    I("RelatoriosRAS1", "Relatorios1", "R&AS", 28, "", M::Nenhum, V),
    I("ConferenciadeRAS1", "RelatoriosRAS1", "&Conferência de RAS", 29, "TfrmConf_RAS", M::Nenhum, V),
    I("RASporAdquirenteVendedor1", "RelatoriosRAS1", "RAS por &Adquirente / Vendedor", 30, "TfrmRelat_RAS_Adquirente", M::Nenhum, V),
    I("Relat_RAS_Prazos1", "RelatoriosRAS1", "&Prazos", 31, "TfrmRelat_RAS_Prazos", M::Nenhum, V),
    I("RASDadosdeRegistro1", "RelatoriosRAS1", "&Dados de Registro", 59, "TfrmRelat_RAS_Registro", M::Nenhum, V),
    I("LotesRASRP1", "RelatoriosRAS1", "Lotes &RAS/RP", 100, "TfrmRelat_RAS_Lotes", M::Nenhum, V),
    I("PlanilhadeRASPeriodo1", "RelatoriosRAS1", "P&lanilha de RAS - Período", 61, "TfrmRelat_RAS_Plan", M::Nenhum, V),
    I("RelatoriosRVS1", "Relatorios1", "R&VS", 49, "", M::Nenhum, V),
    I("ConferenciadeRVS1", "RelatoriosRVS1", "&Conferência de RVS", 50, "TfrmConf_RVS", M::Nenhum, V),
    I("RVSporVendedorAdquirente1", "RelatoriosRVS1", "RVS por &Vendedor / Adquirente", 51, "TfrmRelat_RVS_Vendedor", M::Nenhum, V),
    I("Relat_RVS_Prazos1", "RelatoriosRVS1", "&Prazos", 52, "TfrmRelat_RVS_Prazos", M::Nenhum, V),
    I("RVSDadosdeRegistro1", "RelatoriosRVS1", "&Dados de Registro", 60, "TfrmRelat_RVS_Registro", M::Nenhum, V),
    I("LotesRVSRF1", "RelatoriosRVS1", "Lotes &RVS/RF", 101, "TfrmRelat_RVS_Lotes", M::Nenhum, V),
    I("PlanilhadeRVSPeriodo1", "RelatoriosRVS1", "P&lanilha de RVS - Período", 62, "TfrmRelat_RVS_Plan", M::Nenhum, V),
    I("FechamentoMensal1", "Relatorios1", "&Fechamento - Mensal", 75, "TfrmRelat_Fechamento", M::Nenhum, H),
    I("ComissoesMensal1", "Relatorios1", "&Comissões - Mensal", 76, "TfrmRelat_Comissao", M::Nenhum, H),

    I("Utilitarios1", "", "&Utilitários", 9, "", M::Nenhum, V),
    I("ConciliarAdquirenteVendedor1", "Utilitarios1", "Conciliar &Adquirente / Vendedor", 70, "ConciliaVinculoEmpresa", M::Nenhum, V),
    I("Configuracoes1", "Utilitarios1", "&Configurações", 69, "TfrmConfig", M::Nenhum, V),
    I("ExclusaoemMassa1", "Utilitarios1", "&Exclusão em Massa", 77, "", M::Nenhum, V),
    I("ExclRAS1", "ExclusaoemMassa1", "&RAS", 78, "TfrmRAS_Excl", M::Nenhum, V),
    I("ExclRP1", "ExclusaoemMassa1", "R&P", 79, "TfrmRAS_RP_Excl", M::Nenhum, V),
    I("ExclRVS1", "ExclusaoemMassa1", "R&VS", 80, "TfrmRVS_Excl", M::Nenhum, V),
    I("ExclRF1", "ExclusaoemMassa1", "R&F", 81, "TfrmRVS_RF_Excl", M::Nenhum, V),
    I("ImportarDadosdoQUILOM1", "Utilitarios1", "Importar &Dados do QUILOM", 65, "", M::Nenhum, V),
    I("ImportarAgentes1", "ImportarDadosdoQUILOM1", "&Agentes", 0, "ImportarAgentes", M::Nenhum, V),
    I("ImportarClientes1", "ImportarDadosdoQUILOM1", "&Clientes", 66, "ImportarClientes", M::Nenhum, V),
    I("ImportarExportadores1", "ImportarDadosdoQUILOM1", "&Exportadores", 67, "ImportarExportadores", M::Nenhum, V),
    I("ImportarProcessos1", "ImportarDadosdoQUILOM1", "&Processos", 68, "TfrmQUILOM", M::Nenhum, V),
    I("ImportacaodeProcessos1", "Utilitarios1", "Importação de &Processos", 0, "", M::Nenhum, V),
    I("ImpProcGeral1", "ImportacaodeProcessos1", "&Geral", 102, "TfrmImportarProc", M::Nenhum, V),
    I("Marvoll", "ImportacaodeProcessos1", "&Marvoll", 103, "TfrmMarvoll", M::Nenhum, H),
    I("SiscomexWEB1", "ImportacaodeProcessos1", "&Siscomex WEB", 97, "TfrmImportarSISCOMEX", M::Nenhum, V),
    I("ImportacaodeTabelas1", "Utilitarios1", "&Importação de Tabelas (Planilha)", 10, "TfrmImportarTabelas", M::Nenhum, V),
    I("ProcessosInativos1", "Utilitarios1", "Processos &Inativos", 84, "", M::Nenhum, V),
    I("InativosRAS", "ProcessosInativos1", "&RAS", 85, "", M::Nenhum, V),
    I("ArquivarRAS", "InativosRAS", "&Arquivar", 87, "TfrmRAS_Inativos", M::Arquivar, V),
    I("RecuperarRAS", "InativosRAS", "&Recuperar", 88, "TfrmRAS_Inativos", M::Recuperar, V),
    I("InativosRVS", "ProcessosInativos1", "R&VS", 86, "", M::Nenhum, V),
    I("ArquivarRVS", "InativosRVS", "&Arquivar", 89, "TfrmRVS_Inativos", M::Arquivar, V),
    I("RecuperarRVS", "InativosRVS", "&Recuperar", 90, "TfrmRVS_Inativos", M::Recuperar, V),

    I("Sair1", "", "&Sair", 0, kAbreSair, M::Nenhum, V),

    B("Simplificado1", "", "Simplificado", 0, "", M::Nenhum, ""),
    B("RASSimplificado", "Simplificado1", "&RAS Simplificado", 0, "TfrmRAS_Simplificado", M::Nenhum, "RASSimplificado1"),
    B("RVSSimplificado", "Simplificado1", "R&VS Simplificado", 0, "TfrmRVS_Simplificado", M::Nenhum, "RVSSimplificado1"),
    B("InclusaoAlteracao1", "", "Inclusão / Alteração", 0, "", M::Nenhum, ""),
    B("InclusaoAlteracaodeRAS1", "InclusaoAlteracao1", "Inclusão / Alteração de &RAS", 0, "TfrmRAS_Dados", M::Inclusao, "RASInclusaoAlteracao1"),
    B("InclusaoAlteracaodeRVS1", "InclusaoAlteracao1", "Inclusão / Alteração de R&VS", 0, "TfrmRVS_Dados", M::Inclusao, "RVSInclusaoAlteracao1"),
    B("InclusaoAlteracaodeRPC1", "InclusaoAlteracao1", "Inclusão / Alteração de RP&C", 0, "TfrmRPC_Dados", M::Inclusao, "RPCInclusaoAlteracao1"),
    B("GeracaodeLoteRegistro1", "", "Geração de Lote - Registro", 0, "", M::Nenhum, ""),
    B("LoteRegistroRAS1", "GeracaodeLoteRegistro1", "Lote - Registro &RAS", 0, "TfrmRAS_XML10", M::Nenhum, "RASGerarArquivoXML1"),
    B("LoteRegistroRVS1", "GeracaodeLoteRegistro1", "Lote - Registro R&VS", 0, "TfrmRVS_XML10", M::Nenhum, "GerarArquivodeLoteRVS1"),
    B("Retificacao1", "", "Retificação", 0, "", M::Nenhum, ""),
    B("RetificarRAS1", "Retificacao1", "Retificar &RAS", 0, "TfrmRAS_Dados", M::Retificacao, "RASRetificacao1"),
    B("RetificarRVS1", "Retificacao1", "Retificar R&VS", 0, "TfrmRVS_Dados", M::Retificacao, "RVSRetificacao1"),
    B("RetificarRPC1", "Retificacao1", "Retificar RP&C", 0, "TfrmRPC_Dados", M::Retificacao, "RPCRetificacao1"),
    B("Registro1", "", "Registro", 0, "", M::Nenhum, ""),
    B("RegistrarRAS1", "Registro1", "Registrar &RAS", 0, "TfrmRAS_Registro", M::Nenhum, "RegistrodoRAS1"),
    B("RegistrarRVS1", "Registro1", "Registrar R&VS", 0, "TfrmRVS_Registro", M::Nenhum, "RegistrodoRVS1"),
    B("RegistrarRPC1", "Registro1", "Registrar RP&C", 0, "TfrmRPC_Registro", M::Nenhum, "RegistrodeRPC1"),
    B("Aditivo1", "", "Aditivo", 0, "", M::Nenhum, ""),
    B("AditivoRAS1", "Aditivo1", "Aditivo - &RAS", 0, "TfrmRAS_Aditivo", M::Inclusao, "RASAditivoInclusao1"),
    B("AditivoRVS1", "Aditivo1", "Aditivo - R&VS", 0, "TfrmRVS_Aditivo", M::Inclusao, "RVS_Aditivo_InclusaoAlteracao1"),
    B("GeracaodeLoteAditivo1", "", "Geração de Lote - Aditivo", 0, "", M::Nenhum, ""),
    B("LoteAditivoRAS1", "GeracaodeLoteAditivo1", "Lote - Aditivo &RAS", 0, "TfrmRAS_Aditivo_XML10", M::Nenhum, "RASAditivoGerarArquivoXML1"),
    B("LoteAditivoRVS1", "GeracaodeLoteAditivo1", "Lote - Aditivo R&VS", 0, "TfrmRVS_Aditivo_XML10", M::Nenhum, "RVSGerarLoteAditivo1"),
    B("RetificacaodeAditivo1", "", "Retificação de Aditivo", 0, "", M::Nenhum, ""),
    B("RetificarAditivoRAS1", "RetificacaodeAditivo1", "Retificar Aditivo - &RAS", 0, "TfrmRAS_Aditivo", M::Retificacao, "RASAditivoRetificacao1"),
    B("RetificarAditivoRVS1", "RetificacaodeAditivo1", "Retificar Aditivo - R&VS", 0, "TfrmRVS_Aditivo", M::Retificacao, "RVS_Aditivo_Retificacao1"),
    B("RegistrodeAditivo2", "", "Registro de Aditivo", 0, "", M::Nenhum, ""),
    B("RegistrarAditivoRAS1", "RegistrodeAditivo2", "Registrar Aditivo - &RAS", 0, "TfrmRAS_Aditivo_Registro", M::Nenhum, "RegistrodeAditivo1"),
    B("RegistrarAditivoRVS1", "RegistrodeAditivo2", "Registrar Aditivo - R&VS", 0, "TfrmRVS_Aditivo_Registro", M::Nenhum, "RVSRegistrodeAditivo1"),
    B("RPRF1", "", "RP / RF", 0, "", M::Nenhum, ""),
    B("RegdePagamentoRAS1", "RPRF1", "Reg. de Pagamento - &RAS", 0, "TfrmRP_Dados", M::Inclusao, "RAS_RPInclusaoAlteracao1"),
    B("RegdeFaturamentoRVS1", "RPRF1", "Reg. de Faturamento - R&VS", 0, "TfrmRVS_RF_Dados", M::Inclusao, "RVS_RFInclusaoAlteracao1"),
    B("GeracaodeLoteRPRF1", "", "Geração de Lote - RP / RF", 0, "", M::Nenhum, ""),
    B("GerarLoteRPRAS1", "GeracaodeLoteRPRF1", "Gerar Lote RP - &RAS", 0, "TfrmRAS_RP_XML10", M::Nenhum, "RAS_RPGerarArquivoXML1"),
    B("GerarLoteRFRVS1", "GeracaodeLoteRPRF1", "Gerar Lote RF - R&VS", 0, "TfrmRVS_RF_XML10", M::Nenhum, "GerarArquivodeLoteRFRVS1"),
    B("RegistrodeRPRF1", "", "Registro de RP / RF", 0, "", M::Nenhum, ""),
    B("RegistrarRPRAS1", "RegistrodeRPRF1", "Registrar RP - &RAS", 0, "TfrmRAS_RP_Registro", M::Nenhum, "RAS_RPRegistrodeRP1"),
    B("RegistrarRFRVS1", "RegistrodeRPRF1", "Registrar RF - R&VS", 0, "TfrmRVS_RF_Registro", M::Nenhum, "RegistrodeRF1"),
    B("Prazos1", "", "Prazos", 0, "", M::Nenhum, ""),
    B("PrazosRAS1", "Prazos1", "Prazos - &RAS", 0, "TfrmRAS_Prazos", M::Nenhum, "RASVerificarPrazos1"),
    B("PrazosRVS1", "Prazos1", "Prazos - R&VS", 0, "TfrmRVS_Prazos", M::Nenhum, "RVSVerificarPrazos1"),
    B("PrazosRPC1", "Prazos1", "Prazos - RP&C", 58, "TfrmRPC_Prazos", M::Nenhum, "RPCVerificarPrazos1"),
    B("RetificaodePagamento1", "", "Retificação de RP / RF", 0, "", M::Nenhum, ""),
    B("RetificarRP1", "RetificaodePagamento1", "Retificar &RP", 0, "TfrmRP_Dados", M::Retificacao, "RAS_RPRetificacao1"),
    B("RetificarRF1", "RetificaodePagamento1", "Retificar R&F", 0, "TfrmRVS_RF_Dados", M::Retificacao, "Retificao1"),
    B("ConsultaProtocolo1", "", "Consulta Protocolo", 0, "", M::Nenhum, ""),
    B("RAS2", "ConsultaProtocolo1", "Consulta Protocolo - &RAS", 0, "TfrmRAS_Protocolo", M::Nenhum, "ConsultarProtocoloRAS"),
    B("RP1", "ConsultaProtocolo1", "Consulta Protocolo - R&P", 0, "TfrmRAS_RP_Protocolo", M::Nenhum, "ConsultarProtocoloRP"),
    B("RVS2", "ConsultaProtocolo1", "Consulta Protocolo - R&VS", 0, "TfrmRVS_Protocolo", M::Nenhum, "ConsultarProtocoloRVS"),
    B("RF1", "ConsultaProtocolo1", "Consulta Protocolo - R&F", 0, "TfrmRVS_RF_Protocolo", M::Nenhum, "ConsultarProtocoloRF"),
};

#undef I
#undef B

// One button per entry: object name, caption, hint, the g_itens row it stands for (a B root for a
// drop-down, or a main-menu row such as Cadastros1), and a flag. tbSair stands for no row.
const QList<BotaoBarra> g_botoes = {
    {"tbCadastros", "&Cadastros", "Cadastros", "Cadastros1", true},
    {"tbSimplificado", "Simplificado", "RAS/RVS Simplificado", "Simplificado1", false},
    {"tbInclusaoAlteracao", "Inclusão / Alteração", "Cadastro de RAS/RVS", "InclusaoAlteracao1", false},
    {"tbXML", "Geração de Lote - Registro", "Gerar Lote / Registrar RAS/RVS", "GeracaodeLoteRegistro1", false},
    {"tbRetif", "Retificação", "Retificação RAS/RVS", "Retificacao1", false},
    {"tbRegistro", "Registro", "Dados de Registro RAS/RVS", "Registro1", true},
    {"tbAditivo", "Aditivo", "Aditivos", "Aditivo1", false},
    {"tbAditivo_XML", "Geração de Lote - Aditivo", "Gerar Lote / Registrar Aditivos", "GeracaodeLoteAditivo1", false},
    {"tbAditivo_Retif", "Retificação de Aditivo", "Retificar Aditivos", "RetificacaodeAditivo1", false},
    {"tbAditivo_Registro", "Registro de Aditivo", "Dados de Registro (Aditivos)", "RegistrodeAditivo2", true},
    {"tbRP_RF", "RP / RF", "Cadastro de RP / RF", "RPRF1", false},
    {"tbXML_RP_RF", "Geração de Lote - RP / RF", "Gerar Lote / Registrar RP/RF", "GeracaodeLoteRPRF1", false},
    {"tbRetif_RP_RF", "Retificação de RP / RF", "Retificar RP/RF", "RetificaodePagamento1", false},
    {"tbRAS_RP_Registro", "Registro de RP / RF", "Dados de Registro RP/RF", "RegistrodeRPRF1", true},
    {"tbConsulta_Protocolo", "Consulta Protocolo", "Consulta de Protocolo (Lote)", "ConsultaProtocolo1", false},
    {"tbRAS_Verificar_Prazos", "Prazos", "Consulta de Prazos", "Prazos1", true},
    {"tbImportarTabelas", "&Importação de Tabelas (Planilha)", "Importar Tabelas (Planilha Excel)", "ImportacaodeTabelas1", true},
    {"tbSair", "&Sair", "Sair do Praventum", "", false},
};
// clang-format on

struct Lancador
{
    // Builds the form for a given ModoForm; it may return null, and lancaForm then opens nothing.
    FabricaForm fabrica;
    // With Uma, lancaForm reuses the open window of the same key and mode instead of building
    // another.
    Instancias instancias = Instancias::Uma;
};

// A function-local static, so the registry exists before any registraForm call, whatever the order
// in which files are initialised.
QHash<QString, Lancador> &lancadores()
{
    static QHash<QString, Lancador> l;
    return l;
}

// The open window of each single-instance key and mode.
QHash<QString, QPointer<QWidget>> &abertos()
{
    // Each entry turns null by itself once its form is deleted on close, so lancaForm then builds
    // a new one; entries are never removed.
    static QHash<QString, QPointer<QWidget>> a;
    return a;
}

// Empty until defineAreaForms is called; until then posicionaForm leaves forms where they would
// show.
std::function<QRect()> &areaForms()
{
    static std::function<QRect()> a;
    return a;
}

// What a window manager adds around a window before it has said how much: a title bar and thin
// borders. Only the fit below the bars uses it.
const QMargins kMolduraProvavel(4, 30, 4, 4);

// A new form, before it shows: inside the area below the main window's bars, centred there.
void posicionaForm(QWidget *form)
{
    // The area is asked for anew at every placement, so it follows the main window as it is now;
    // an empty area leaves the form unplaced.
    const QRect area = areaForms() ? areaForms()() : QRect();
    if (area.isEmpty())
        return;
    // Takes the size the form's layout asks for, unless the factory already gave it a size, which
    // is then kept.
    if (!form->testAttribute(Qt::WA_Resized))
        form->adjustSize();
    form->winId(); // the native window, and with it the frame the platform already knows
    // Before the window manager has reported it, the frame is zero; the probable frame then stands
    // in so that the title bar does not end up above the area.
    QMargins moldura = form->windowHandle() ? form->windowHandle()->frameMargins() : QMargins();
    if (moldura.isNull())
        moldura = kMolduraProvavel;
    // The fit is done on the outer size (form plus frame) and the frame is taken off again.
    // Example: a 800x700 form with frame (4,30,4,4) is 808x734 outside; in a 1000x600 area it
    // becomes 808x600, so the form is resized to 800x566.
    form->resize(encaixaJanela(area, form->size().grownBy(moldura)).size().shrunkBy(moldura));
    // The fit is computed again on the new size; move places the window including its frame, so
    // the frame's top-left lands at the centred point.
    form->move(encaixaJanela(area, form->size().grownBy(moldura)).topLeft());
}

// The mode is part of the key, so the inclusion and the rectification of the same form are
// separate single-instance windows that can be open at once; TfrmRAS_Dados with modoRetificacao 1
// gives "TfrmRAS_Dados|1|" followed by its modoArquivamento.
QString chaveAberta(const QString &chave, const ModoForm &modo)
{
    return chave + QLatin1Char('|') + QString::number(modo.modoRetificacao) + QLatin1Char('|') +
           QString::number(modo.modoArquivamento);
}

// A granted id is one whole entry of the list ("1" is not granted by "11;").
bool concedido(int id, const QString &permissoes)
{
    return TemPermissao(QString::number(id), permissoes);
}

// Walks from the item up through its parents; every positive id on the way must be granted. For a
// tool-bar item the twin's own chain is checked too. Example: RetificarRP1 (id 0) sends the check
// to RAS_RPRetificacao1, which needs 24, then RAS1 (12) and Movimentacao1 (11); its bar parent
// RetificaodePagamento1 has id 0 and no twin.
bool cadeiaPermitida(const ItemMenu *item, const QString &permissoes, int profundidade = 0)
{
    // The table is a tree; the depth bound only guards against a mistyped parent.
    while (item && profundidade++ < 16) {
        if (item->id > 0 && !concedido(item->id, permissoes))
            return false;
        // The depth counter is handed on to the twin's walk, so the bound of 16 covers both walks
        // together.
        if (item->barra && *item->gemeo &&
            !cadeiaPermitida(itemMenu(QLatin1String(item->gemeo)), permissoes, profundidade))
            return false;
        // A row with no parent ends the walk; a parent name not in the table also ends it, because
        // itemMenu then returns null.
        item = *item->pai ? itemMenu(QLatin1String(item->pai)) : nullptr;
    }
    return true;
}

} // namespace

// Returns the static table itself; it lives as long as the program and never changes.
const QList<ItemMenu> &itensMenu()
{
    return g_itens;
}

const QList<BotaoBarra> &botoesBarra()
{
    return g_botoes;
}

// Built once, on first call. The pointers point into g_itens, which is const and never changes, so
// they stay valid. An unknown name gives null.
const ItemMenu *itemMenu(const QString &nome)
{
    static const QHash<QString, const ItemMenu *> porNome = [] {
        QHash<QString, const ItemMenu *> h;
        for (const ItemMenu &i : g_itens)
            h.insert(QLatin1String(i.nome), &i);
        return h;
    }();
    return porNome.value(nome);
}

QStringList filhosMenu(const QString &pai, bool barra)
{
    QStringList l;
    for (const ItemMenu &i : g_itens)
        if (i.barra == barra && pai == QLatin1String(i.pai))
            l << QLatin1String(i.nome);
    return l;
}

// Registering a key a second time replaces the earlier factory. aplicaLancadores reads the
// registry as it is when it runs, so registrations made later do not unblock items it has blocked.
void registraForm(const QString &chave, FabricaForm fabrica, Instancias instancias)
{
    lancadores().insert(chave, Lancador{std::move(fabrica), instancias});
}

// A form already open under this key stays open; only new launches stop.
void removeForm(const QString &chave)
{
    lancadores().remove(chave);
}

bool formRegistrado(const QString &chave)
{
    return lancadores().contains(chave);
}

QStringList formsRegistrados()
{
    return lancadores().keys();
}

// The function is called at each form's placement, not once, so it should return the area as the
// main window shows it at that moment.
void defineAreaForms(std::function<QRect()> area)
{
    areaForms() = std::move(area);
}

// The size is cut to the area, and the offset is centred but never negative, so an oversized
// window is pinned to the area's top-left corner. Example: area at (0,100) of 1000x600 and a
// 808x734 outer size give size 808x600 and offset (96,-67) clamped to (96,0), so the result is
// QRect(96,100,808,600).
QRect encaixaJanela(const QRect &area, const QSize &moldura)
{
    const QSize tamanho = moldura.boundedTo(area.size());
    const QPoint folga((area.width() - moldura.width()) / 2,
                       (area.height() - moldura.height()) / 2);
    return QRect(area.topLeft() + QPoint(std::max(0, folga.x()), std::max(0, folga.y())), tamanho);
}

// An unknown key gives a default Lancador, whose factory is empty.
FabricaForm fabricaForm(const QString &chave)
{
    return lancadores().value(chave).fabrica;
}

// Returns null when the key is not registered, its factory is empty, or the factory builds
// nothing. Otherwise it returns the window now shown: the existing one for a single-instance key
// and mode, or a new one.
QWidget *lancaForm(const QString &chave, const ModoForm &modo)
{
    const auto l = lancadores().constFind(chave);
    if (l == lancadores().constEnd() || !l->fabrica)
        return nullptr;
    const bool uma = l->instancias == Instancias::Uma;
    const QString aberta = chaveAberta(chave, modo);
    if (uma) {
        // The QPointer gives null once the earlier window has been deleted, and the code below
        // then builds a new one.
        if (QWidget *form = abertos().value(aberta)) {
            // A minimised window would stay minimised under show() alone.
            if (form->isMinimized())
                form->showNormal();
            form->show();
            form->raise();
            form->activateWindow();
            return form;
        }
    }
    QWidget *form = l->fabrica(modo);
    if (!form)
        return nullptr;
    // The form deletes itself when closed, which also nulls its entry in abertos; callers must not
    // keep the returned pointer past that.
    form->setAttribute(Qt::WA_DeleteOnClose);
    if (uma)
        abertos().insert(aberta, form);
    // Placed before show, so the window first appears where it belongs.
    posicionaForm(form);
    form->show();
    return form;
}

// An unknown item name is never permitted, whereas an unknown parent inside the chain only ends
// the walk.
bool itemPermitido(const QString &nome, const QString &permissoes)
{
    const ItemMenu *item = itemMenu(nome);
    return item && cadeiaPermitida(item, permissoes);
}

// Inclusion and rectification set only modoRetificacao, archiving and recovery only
// modoArquivamento, and Nenhum keeps ModoForm's defaults; together with chaveAberta, each mode of
// a shared form gets its own single-instance window.
ModoForm modoDoItem(const ItemMenu &item)
{
    ModoForm m;
    switch (item.modo) {
    case ModoItem::Nenhum:
        break;
    case ModoItem::Inclusao:
        m.modoRetificacao = 0;
        break;
    case ModoItem::Retificacao:
        m.modoRetificacao = 1;
        break;
    case ModoItem::Arquivar:
        m.modoArquivamento = 1;
        break;
    case ModoItem::Recuperar:
        m.modoArquivamento = 0;
        break;
    }
    return m;
}

// Every row starts visible unless its table row says hidden.
EstadoMenu::EstadoMenu()
{
    for (const ItemMenu &i : g_itens)
        m_visivel.insert(QLatin1String(i.nome), !i.ocultoPadrao);
}

// m_negado is rewritten both ways on every call, while m_bloqueado is only ever set here and never
// cleared, so a later call with wider permissions does not re-enable an item an earlier call
// blocked.
void EstadoMenu::aplicaPermissoes(const QString &permissoes)
{
    for (const ItemMenu &i : g_itens) {
        const QString nome = QLatin1String(i.nome);
        const bool ok = cadeiaPermitida(&i, permissoes);
        m_negado[nome] = !ok;
        if (!ok)
            m_bloqueado[nome] = true;
    }
}

// Branches (empty form key) and Sair are skipped. A leaf that opens nothing, or whose form is not
// registered, is blocked. Empty branches are worked out last, so that these blocks reach the
// branches above them.
void EstadoMenu::aplicaLancadores()
{
    for (const ItemMenu &i : g_itens) {
        const QString abre = QLatin1String(i.abre);
        if (abre.isEmpty() || abre == QLatin1String(kAbreSair))
            continue;
        // An enabled item always does something: one that runs nothing stays disabled.
        if (abre == QLatin1String(kAbreNada) || !formRegistrado(abre))
            m_bloqueado[QLatin1String(i.nome)] = true;
    }
    desabilitaRamosVazios();
}

// A leaf is active when it is enabled and visible; a branch is active when some child is, and it
// is blocked when none is. Example: if ImpProcGeral1 and SiscomexWEB1 are blocked, Marvoll being
// hidden leaves ImportacaodeProcessos1 with nothing and it is blocked too.
bool EstadoMenu::ramoAtivo(const QString &nome, bool barra)
{
    const QStringList filhos = filhosMenu(nome, barra);
    if (filhos.isEmpty())
        return habilitado(nome) && visivel(nome);
    bool algum = false;
    for (const QString &f : filhos)
        algum = ramoAtivo(f, barra) || algum; // every branch is visited, so each gets its state
    if (!algum)
        m_bloqueado[nome] = true;
    return algum && habilitado(nome) && visivel(nome);
}

// Runs from every root of both kinds, each with its own kind, so a tool-bar root such as
// Simplificado1 is judged only by its B children.
void EstadoMenu::desabilitaRamosVazios()
{
    for (const ItemMenu &i : g_itens)
        if (!*i.pai)
            ramoAtivo(QLatin1String(i.nome), i.barra);
}
