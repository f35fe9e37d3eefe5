/*
 * Wires the program's services at start. preparaAplicacao sets the application name, locale and Qt
 * translation and installs the assertion handler, then ligaServicosPadrao fills the shared hooks,
 * registers each form factory under its launch key, registers the lookups and installs the message
 * and progress windows. Factories receive the ModoForm of the launching item: editors read
 * modoRetificacao, archive lists read modoArquivamento, and bulk or follow-up forms receive the
 * permission ids of a fixed menu item through idsPermissao. Keys registered with Varias may be
 * open several times at once; the others come to the front when launched again.
 */
#include "app/principal/Principal_Servicos.h"

#include "base/dados/Sessao.h"
#include "platform/Ambiente.h"

#include "app/principal/Principal_Menu.h"

#include "acquisition/Aquisicao_Pesquisa.h"
#include "acquisition/aditivo/uRAS_Aditivo.h"
#include "acquisition/listas/uRAS_Duplicar.h"
#include "acquisition/listas/uRAS_Excl.h"
#include "acquisition/listas/uRAS_Inativos.h"
#include "acquisition/listas/uRAS_RP_Excl.h"
#include "acquisition/ras/uRAS_Prazos.h"
#include "acquisition/ras/uRAS_Simplificado.h"
#include "acquisition/rp/uRP_Dados.h"
#include "acquisition/uRAS_Dados.h"
#include "base/config/LoteOrfao.h"
#include "base/config/uConfig.h"
#include "base/pesquisa/Pesquisa_Regras.h"
#include "base/pesquisa/PlanTab.h"
#include "batches/listas/uRAS_Aditivo_XML10.h"
#include "batches/listas/uRAS_RP_XML10.h"
#include "batches/listas/uRAS_XML10.h"
#include "batches/listas/uRVS_Aditivo_XML10.h"
#include "batches/listas/uRVS_RF_XML10.h"
#include "batches/listas/uRVS_XML10.h"
#include "batches/nucleo/EstadoLote.h"
#include "billing/Faturamento_Pesquisa.h"
#include "billing/baixa/uRAS_Baixa.h"
#include "billing/baixa/uRVS_Baixa.h"
#include "billing/comissao/uConfig_Comissao.h"
#include "billing/despesas/uDespesa.h"
#include "billing/lancamentos/uLancamento.h"
#include "billing/mensal/uRelat_Comissao.h"
#include "billing/mensal/uRelat_Fechamento.h"
#include "billing/pagamentos/uComissao_Baixa.h"
#include "db/Catalogo.h"
#include "followup/protocolo/uRAS_Protocolo.h"
#include "followup/protocolo/uRAS_RP_Protocolo.h"
#include "followup/protocolo/uRVS_Protocolo.h"
#include "followup/protocolo/uRVS_RF_Protocolo.h"
#include "followup/reenvio/uRAS_Aditivo_ReenvioLote.h"
#include "followup/reenvio/uRAS_RP_ReenvioLote.h"
#include "followup/reenvio/uRAS_ReenvioLote.h"
#include "followup/reenvio/uRVS_Aditivo_ReenvioLote.h"
#include "followup/reenvio/uRVS_RF_ReenvioLote.h"
#include "followup/reenvio/uRVS_ReenvioLote.h"
#include "followup/registro/uRAS_Aditivo_Registro.h"
#include "followup/registro/uRAS_RP_Registro.h"
#include "followup/registro/uRAS_Registro.h"
#include "followup/registro/uRPC_Registro.h"
#include "followup/registro/uRVS_Aditivo_Registro.h"
#include "followup/registro/uRVS_RF_Registro.h"
#include "followup/registro/uRVS_Registro.h"
#include "imports/janelas/ImportacaoNaJanela.h"
#include "imports/planilha/uImportarProc.h"
#include "imports/planilha/uMarvoll.h"
#include "imports/quilom/uQUILOM.h"
#include "imports/siscomex/uImportarSISCOMEX.h"
#include "registers/Cadastros_Forms.h"
#include "registers/Cadastros_Pesquisa.h"
#include "registers/base/FormCadastro.h"
#include "reports/conferencia/uRelat_Conf_RAS.h"
#include "reports/conferencia/uRelat_Conf_RVS.h"
#include "reports/lotes/uRelat_RAS_Lotes.h"
#include "reports/lotes/uRelat_RVS_Lotes.h"
#include "reports/planilha/uRelat_RAS_Plan.h"
#include "reports/planilha/uRelat_RVS_Plan.h"
#include "reports/porparte/uRelat_RAS_Adquirente.h"
#include "reports/porparte/uRelat_RVS_Vendedor.h"
#include "reports/prazos/uRelat_RAS_Prazos.h"
#include "reports/prazos/uRelat_RVS_Prazos.h"
#include "reports/registro/uRelat_RAS_Registro.h"
#include "reports/registro/uRelat_RVS_Registro.h"
#include "sales/Vendas_Pesquisa.h"
#include "sales/aditivo/uRVS_Aditivo.h"
#include "sales/listas/uRVS_Duplicar.h"
#include "sales/listas/uRVS_Excl.h"
#include "sales/listas/uRVS_Inativos.h"
#include "sales/listas/uRVS_RF_Excl.h"
#include "sales/rf/uRVS_RF_Dados.h"
#include "sales/rpc/uRPC_Dados.h"
#include "sales/rpc/uRPC_Prazos.h"
#include "sales/rvs/uRVS_Dados.h"
#include "sales/rvs/uRVS_Prazos.h"
#include "sales/simplificado/uRVS_Simplificado.h"

#include "base/dados/uDM.h"

#include "base/funcoes/FuncoesSistema.h"
#include "base/funcoes/Logs.h"
#include "base/janelas/FuncoesForm.h"
#include "base/janelas/MensagensAplicacao.h"
#include "base/janelas/uProgressoX.h"

#include "app/principal/uAssertionErro.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void registraErroLog(const QString &texto)
{
    // Errors are appended to the ERRO.LOG file through the shared log writer.
    GravaLogArquivo(QStringLiteral("ERRO.LOG"), texto);
}

QString nomeDoComputador()
{
    // The machine name without surrounding blanks.
    return NomeComputador().trimmed();
}

void aplicaEstiloForm(QWidget *form)
{
    // The style kind comes from the session, so a form styled before the session holds it gets the
    // default style kind.
    AplicaEstilo(form, sessao().sTipoComp);
}

GanchosPrincipal &ganchosPrincipal()
{
    // Function-local static: one hook set for the whole run, built on first use, so every caller
    // sees the same object whatever the order of calls.
    static GanchosPrincipal g;
    return g;
}

void registraFormsCadastros()
{
    // Register forms ignore the mode and open once each; the factory is captured by value, so the
    // launcher does not depend on the list element it was read from.
    for (const FormCadastroMenu &f : formsCadastros())
        registraForm(f.chave, [cria = f.cria](const ModoForm &) { return cria(); });
}

void registraFormsShell()
{
    registraForm(QStringLiteral("TfrmConfig"), [](const ModoForm &) { return new TfrmConfig; });
}

namespace {
// Permission ids of a menu item and of the menus above it: the bulk runs ask them again of the
// user's profile when they start.
QList<int> idsPermissao(const char *item)
{
    // Walks from the item up through its parents collecting each positive id, so an id of 0 adds
    // nothing.
    QList<int> ids;
    const ItemMenu *i = itemMenu(QLatin1String(item));
    // The walk ends at a top-level item (empty pai), at a name missing from the table, or after 16
    // steps, which bounds a loop in the table. Example: an item with id 40 under a menu with id 0
    // under one with id 7 gives {40, 7}; an unknown item gives an empty list.
    for (int n = 0; i && n < 16; ++n) {
        if (i->id > 0)
            ids << i->id;
        // The pai field is tested by its first character: an empty string stops the walk.
        i = *i->pai ? itemMenu(QLatin1String(i->pai)) : nullptr;
    }
    return ids;
}
} // namespace

void registraFormsAquisicao()
{
    // Several RAS editors may be open at once, each in the mode of the item that opened it.
    registraForm(
        QStringLiteral("TfrmRAS_Dados"),
        [](const ModoForm &m) { return new TfrmRAS_Dados(m.modoRetificacao); },
        Instancias::Varias);
    // The remaining acquisition forms open once each.
    registraForm(QStringLiteral("TfrmRAS_Prazos"),
                 [](const ModoForm &) { return new TfrmRAS_Prazos; });
    // Each RP item opens another RP editor, in its own mode.
    registraForm(
        QStringLiteral("TfrmRP_Dados"),
        [](const ModoForm &m) { return new TfrmRP_Dados(m.modoRetificacao); },
        Instancias::Varias);
    // The ids are resolved at each launch, not at registration, from the exclusion item named
    // here, whichever item launched the form.
    registraForm(QStringLiteral("TfrmRAS_Excl"),
                 [](const ModoForm &) { return new TfrmRAS_Excl(idsPermissao("ExclRAS1")); });
    registraForm(QStringLiteral("TfrmRAS_RP_Excl"),
                 [](const ModoForm &) { return new TfrmRAS_RP_Excl(idsPermissao("ExclRP1")); });
    registraForm(QStringLiteral("TfrmRAS_Inativos"), [](const ModoForm &m) {
        // Only modoArquivamento 1 means archive; 0 (recovery) and -1 (not an archive form) both
        // open the recovery list with the recovery item's ids.
        const bool arquivar = m.modoArquivamento == 1;
        return new TfrmRAS_Inativos(arquivar ? 1 : 0,
                                    idsPermissao(arquivar ? "ArquivarRAS" : "RecuperarRAS"));
    });
    // The duplicate and simplified forms take no mode.
    registraForm(QStringLiteral("TfrmRAS_Duplicar"),
                 [](const ModoForm &) { return new TfrmRAS_Duplicar; });
    // One amendment editor per mode; it keeps the mode of the item that opened it.
    registraForm(QStringLiteral("TfrmRAS_Aditivo"),
                 [](const ModoForm &m) { return new TfrmRAS_Aditivo(m.modoRetificacao); });
    registraForm(QStringLiteral("TfrmRAS_Simplificado"),
                 [](const ModoForm &) { return new TfrmRAS_Simplificado; });
}

void registraFormsVendas()
{
    // The sales side mirrors acquisition: amendment, RF and RPC editors open once, RVS editors may
    // open several times.
    registraForm(QStringLiteral("TfrmRVS_Aditivo"),
                 [](const ModoForm &m) { return new TfrmRVS_Aditivo(m.modoRetificacao); });
    registraForm(QStringLiteral("TfrmRVS_Simplificado"),
                 [](const ModoForm &) { return new TfrmRVS_Simplificado; });
    // One RPC editor at a time, in the mode of the item that opened it.
    registraForm(QStringLiteral("TfrmRPC_Dados"),
                 [](const ModoForm &m) { return new TfrmRPC_Dados(m.modoRetificacao); });
    registraForm(QStringLiteral("TfrmRPC_Prazos"),
                 [](const ModoForm &) { return new TfrmRPC_Prazos; });
    registraForm(QStringLiteral("TfrmRVS_Prazos"),
                 [](const ModoForm &) { return new TfrmRVS_Prazos; });
    // Exclusion forms take the ids of their own exclusion item, as on the acquisition side.
    registraForm(QStringLiteral("TfrmRVS_Excl"),
                 [](const ModoForm &) { return new TfrmRVS_Excl(idsPermissao("ExclRVS1")); });
    registraForm(QStringLiteral("TfrmRVS_RF_Excl"),
                 [](const ModoForm &) { return new TfrmRVS_RF_Excl(idsPermissao("ExclRF1")); });
    registraForm(QStringLiteral("TfrmRVS_Inativos"), [](const ModoForm &m) {
        // Same rule as the RAS list: anything but 1 opens recovery.
        const bool arquivar = m.modoArquivamento == 1;
        return new TfrmRVS_Inativos(arquivar ? 1 : 0,
                                    idsPermissao(arquivar ? "ArquivarRVS" : "RecuperarRVS"));
    });
    registraForm(QStringLiteral("TfrmRVS_Duplicar"),
                 [](const ModoForm &) { return new TfrmRVS_Duplicar; });
    // One RF editor per mode, each opened in the mode of its item.
    registraForm(QStringLiteral("TfrmRVS_RF_Dados"),
                 [](const ModoForm &m) { return new TfrmRVS_RF_Dados(m.modoRetificacao); });
    // Several RVS editors may be open at once, each in the mode of the item that opened it.
    registraForm(
        QStringLiteral("TfrmRVS_Dados"),
        [](const ModoForm &m) { return new TfrmRVS_Dados(m.modoRetificacao); },
        Instancias::Varias);
}

namespace {

// A follow-up form, launched under its class name with its menu item's permissions.
template<class Form>
void registraAcompanhamento(const char *item, Instancias instancias = Instancias::Uma)
{
    // The launch key is the class name from Qt's meta-object, so it must equal the form's key in
    // the menu table exactly or the item stays without a launcher; item is captured as a pointer,
    // so it must be a string that lives for the whole run, as the literals passed here do.
    registraForm(
        QString::fromLatin1(Form::staticMetaObject.className()),
        [item](const ModoForm &) { return new Form(idsPermissao(item)); },
        instancias);
}

} // namespace

void registraFormsImportacao()
{
    // Several general imports may be open at once; the import itself runs one at a time.
    registraForm(
        QStringLiteral("TfrmImportarProc"),
        [](const ModoForm &) { return new TfrmImportarProc; },
        Instancias::Varias);
    // The same for the Marvoll customer workbook.
    registraForm(
        QStringLiteral("TfrmMarvoll"),
        [](const ModoForm &) { return new TfrmMarvoll; },
        Instancias::Varias);
    // The sibling product's processes: one window.
    registraForm(QStringLiteral("TfrmQUILOM"), [](const ModoForm &) { return new TfrmQUILOM; });
    // The sibling product's registers: each item runs its import and opens no window.
    registraForm(QStringLiteral("ImportarAgentes"), [](const ModoForm &) -> QWidget * {
        // A task key: the factory runs the import and returns null, which lancaForm treats as
        // declined, so no window is opened or kept for the key.
        ImportarAgentes();
        return nullptr;
    });
    registraForm(QStringLiteral("ImportarClientes"), [](const ModoForm &) -> QWidget * {
        ImportarClientes();
        return nullptr;
    });
    registraForm(QStringLiteral("ImportarExportadores"), [](const ModoForm &) -> QWidget * {
        ImportarExportadores();
        return nullptr;
    });
    // The Siscomex web import: one window at a time.
    registraForm(QStringLiteral("TfrmImportarSISCOMEX"),
                 [](const ModoForm &) { return new TfrmImportarSISCOMEX; });
}

void registraFormsFaturamento()
{
    // Expense and entry forms open once each from the menu.
    registraForm(QStringLiteral("TfrmDespesa"), [](const ModoForm &) { return new TfrmDespesa; });
    registraForm(QStringLiteral("TfrmLancamento"),
                 [](const ModoForm &) { return new TfrmLancamento; });
    // The expense lookup's Insert opens the register over it.
    registraCadastroPesquisa(QStringLiteral("DESPESA"),
                             [](QWidget *pai) { return abreCadastroSobre(pai, new TfrmDespesa); });
    // No menu item: the configuration form shows it modally when it closes.
    ambiente().abreConfigComissao = abreConfigComissao;
}

void registraFormsMensais()
{
    // Each click opens another window; a workbook is written by one of them at a time.
    registraForm(
        QStringLiteral("TfrmRelat_Comissao"),
        [](const ModoForm &) { return new TfrmRelat_Comissao; },
        Instancias::Varias);
    registraForm(
        QStringLiteral("TfrmRelat_Fechamento"),
        [](const ModoForm &) { return new TfrmRelat_Fechamento; },
        Instancias::Varias);
}

void registraFormsBaixa()
{
    // The three settlement forms open once each and take no mode.
    registraForm(QStringLiteral("TfrmRAS_Baixa"),
                 [](const ModoForm &) { return new TfrmRAS_Baixa; });
    registraForm(QStringLiteral("TfrmRVS_Baixa"),
                 [](const ModoForm &) { return new TfrmRVS_Baixa; });
    registraForm(QStringLiteral("TfrmComissao_Baixa"),
                 [](const ModoForm &) { return new TfrmComissao_Baixa; });
}

void registraRelatoriosConferencia()
{
    // The factory parameter takes any callable, so each lambda below converts to FabricaForm only
    // inside registraForm; every form registered through this helper uses Varias.
    const auto varias = [](const char *chave, auto fabrica) {
        registraForm(QLatin1String(chave), fabrica, Instancias::Varias);
    };
    varias("TfrmConf_RAS", [](const ModoForm &) { return new TfrmConf_RAS; });
    varias("TfrmConf_RVS", [](const ModoForm &) { return new TfrmConf_RVS; });
    varias("TfrmRelat_RAS_Adquirente",
           [](const ModoForm &) { return new TfrmRelat_RAS_Adquirente; });
    varias("TfrmRelat_RVS_Vendedor", [](const ModoForm &) { return new TfrmRelat_RVS_Vendedor; });
    varias("TfrmRelat_RAS_Registro", [](const ModoForm &) { return new TfrmRelat_RAS_Registro; });
    varias("TfrmRelat_RVS_Registro", [](const ModoForm &) { return new TfrmRelat_RVS_Registro; });
}

void registraFormsLotes()
{
    // The follow-up of generated batches: re-send (one window each) and protocol query
    // (several may be open at once).
    registraAcompanhamento<TfrmRAS_ReenvioLote>("ReenviarLoteRAS1");
    registraAcompanhamento<TfrmRAS_Aditivo_ReenvioLote>("ReenviarLoteRASAditivo1");
    registraAcompanhamento<TfrmRAS_RP_ReenvioLote>("ReenviarLoteRP1");
    registraAcompanhamento<TfrmRVS_ReenvioLote>("ReenviarLoteRVS1");
    registraAcompanhamento<TfrmRVS_Aditivo_ReenvioLote>("ReenviarLoteRVSAditivo1");
    registraAcompanhamento<TfrmRVS_RF_ReenvioLote>("ReenviarLoteRF1");
    registraAcompanhamento<TfrmRAS_Protocolo>("ConsultarProtocoloRAS", Instancias::Varias);
    registraAcompanhamento<TfrmRVS_Protocolo>("ConsultarProtocoloRVS", Instancias::Varias);
    registraAcompanhamento<TfrmRAS_RP_Protocolo>("ConsultarProtocoloRP", Instancias::Varias);
    registraAcompanhamento<TfrmRVS_RF_Protocolo>("ConsultarProtocoloRF", Instancias::Varias);
    // The registry's answer typed by hand for one record; one window per side.
    registraForm(QStringLiteral("TfrmRAS_Registro"),
                 [](const ModoForm &) { return new TfrmRAS_Registro; });
    registraForm(QStringLiteral("TfrmRVS_Registro"),
                 [](const ModoForm &) { return new TfrmRVS_Registro; });
    // Each batch-generation form receives the ids of its generation item, read when the form
    // opens.
    registraForm(QStringLiteral("TfrmRAS_XML10"), [](const ModoForm &) {
        return new TfrmRAS_XML10(idsPermissao("RASGerarArquivoXML1"));
    });
    registraForm(QStringLiteral("TfrmRVS_XML10"), [](const ModoForm &) {
        return new TfrmRVS_XML10(idsPermissao("GerarArquivodeLoteRVS1"));
    });
    registraForm(QStringLiteral("TfrmRAS_Aditivo_XML10"), [](const ModoForm &) {
        return new TfrmRAS_Aditivo_XML10(idsPermissao("RASAditivoGerarArquivoXML1"));
    });
    registraForm(QStringLiteral("TfrmRVS_Aditivo_XML10"), [](const ModoForm &) {
        return new TfrmRVS_Aditivo_XML10(idsPermissao("RVSGerarLoteAditivo1"));
    });
    registraForm(QStringLiteral("TfrmRAS_RP_XML10"), [](const ModoForm &) {
        return new TfrmRAS_RP_XML10(idsPermissao("RAS_RPGerarArquivoXML1"));
    });
    registraForm(QStringLiteral("TfrmRVS_RF_XML10"), [](const ModoForm &) {
        return new TfrmRVS_RF_XML10(idsPermissao("GerarArquivodeLoteRFRVS1"));
    });
    // The registry's answers to the amendments, typed by hand: one window per side.
    registraForm(QStringLiteral("TfrmRAS_Aditivo_Registro"),
                 [](const ModoForm &) { return new TfrmRAS_Aditivo_Registro; });
    registraForm(QStringLiteral("TfrmRVS_Aditivo_Registro"),
                 [](const ModoForm &) { return new TfrmRVS_Aditivo_Registro; });
    // The registry's answers to the payments (invoicings), typed by hand: one window per side.
    registraForm(QStringLiteral("TfrmRAS_RP_Registro"),
                 [](const ModoForm &) { return new TfrmRAS_RP_Registro; });
    registraForm(QStringLiteral("TfrmRVS_RF_Registro"),
                 [](const ModoForm &) { return new TfrmRVS_RF_Registro; });
    // The registry's answer for one RPC, typed by hand or fetched through the portal.
    registraForm(QStringLiteral("TfrmRPC_Registro"),
                 [](const ModoForm &) { return new TfrmRPC_Registro; });
}

void registraPlanilhasPeriodo()
{
    // Period workbooks: each click opens another window.
    registraForm(
        QStringLiteral("TfrmRelat_RAS_Plan"),
        [](const ModoForm &) { return new TfrmRelat_RAS_Plan; },
        Instancias::Varias);
    registraForm(
        QStringLiteral("TfrmRelat_RVS_Plan"),
        [](const ModoForm &) { return new TfrmRelat_RVS_Plan; },
        Instancias::Varias);
}

void registraRelatoriosPrazosLotes()
{
    // Term and batch reports: each click opens another window as well.
    registraForm(
        QStringLiteral("TfrmRelat_RAS_Prazos"),
        [](const ModoForm &) { return new TfrmRelat_RAS_Prazos; },
        Instancias::Varias);
    registraForm(
        QStringLiteral("TfrmRelat_RVS_Prazos"),
        [](const ModoForm &) { return new TfrmRelat_RVS_Prazos; },
        Instancias::Varias);
    registraForm(
        QStringLiteral("TfrmRelat_RAS_Lotes"),
        [](const ModoForm &) { return new TfrmRelat_RAS_Lotes; },
        Instancias::Varias);
    registraForm(
        QStringLiteral("TfrmRelat_RVS_Lotes"),
        [](const ModoForm &) { return new TfrmRelat_RVS_Lotes; },
        Instancias::Varias);
}

void ligaServicosPadrao()
{
    GanchosPrincipal &g = ganchosPrincipal();
    // Stored as a hook, so nothing reaches the database until a caller runs it; a status counts as
    // closed when its batch state is closed.
    g.checaLoteOrfao = [] {
        ChecaLoteOrfao(bancoConectado(),
                       [](const QString &status) { return loteFechado(estadoLote(status)); });
    };
    // Registration only fills tables; no form is created here.
    registraFormsShell();
    registraFormsAquisicao();
    registraFormsVendas();
    registraFormsLotes();
    registraFormsImportacao();
    registraFormsFaturamento();
    registraPlanilhasPeriodo();
    registraFormsMensais();
    registraFormsBaixa();
    registraRelatoriosConferencia();
    registraRelatoriosPrazosLotes();
    // Exports the log rows of one process to a LOG workbook through the shared log data sets; the
    // process is passed as the :proc parameter rather than pasted into the condition text.
    g.exportaLogProcesso = [](const QString &processo) {
        GeraPlanTab(
            QStringLiteral("LOG"),
            DM().cdsLog,
            DM().sqlDsLog,
            CondicaoSql{QStringLiteral("ID_PROC = :proc"), {{QStringLiteral("proc"), processo}}});
    };
    // Lookups and register forms are registered after the menu forms.
    registraPesquisasCadastros();
    registraFormsCadastros();
    registraPesquisasAquisicao();
    registraPesquisasVendas();
    registraPesquisasFaturamento();
    // Static objects live until program exit, so the pointers given to the environment stay valid
    // for the whole run; the message window also becomes the default for the message functions.
    static MensagensAplicacao janelas;
    static ProgressoJanela progressoJanela;
    ambiente().mensagens = &janelas;
    definePadraoMensagens(&janelas);
    ambiente().progresso = &progressoJanela;
}

void preparaAplicacao()
{
    QApplication::setApplicationName(QStringLiteral("Praventum"));
    // Qt's own dialog texts ("Cancelar", file dialogs) in the user's language.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Static because installTranslator keeps only a pointer; when loading fails nothing is
    // installed and Qt's texts stay untranslated.
    static QTranslator traducaoQt;
    if (traducaoQt.load(QLocale(),
                        QStringLiteral("qtbase"),
                        QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&traducaoQt);
    // The assertion handler is in place before any service is wired.
    instalaAssertionErro();
    ligaServicosPadrao();
}
