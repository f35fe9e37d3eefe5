/*
 * Gives the main window its services in two builds. With the program's function units compiled in,
 * it delegates the error log, the computer name, form styling, messages and progress to them;
 * otherwise it falls back to plain Qt. ganchosPrincipal holds the hooks in a function-local
 * static, and ligaServicosPadrao fills only those whose units are compiled in.
 */
#include "PrincipalServicos.h"

#include "uGlobais.h"

#include "MenuPrincipal.h"

#ifdef PRAVENTUM_COM_FILTRO
#include "uConfig.h"
#include "uLoteOrfao.h"
#endif
#ifdef PRAVENTUM_COM_PESQUISA
#include "uCatalogo.h"
#include "uPlanTab.h"
#endif

#include "uDM.h"

#ifdef PRAVENTUM_COM_FUNCOES
#include "uFormHelpers.h"
#include "uFuncoesSistema.h"
#include "uLogs.h"
#include "uMensagensAplicacao.h"
#include "uProgressoX.h"
#else
#include "PastaPrograma.h"

#include <QDateTime>
#include <QFile>
#include <QSysInfo>
#endif

void registraErroLog(const QString &texto)
{
#ifdef PRAVENTUM_COM_FUNCOES
    GravaLogArquivo(QStringLiteral("ERRO.LOG"), texto);
#else
    // Fallback log: ERRO.LOG in the program folder gets one UTF-8 line "text | dd/MM/yyyy
    // hh:mm:ss"; if the file cannot be opened the text is dropped.
    QFile f(caminhoPrograma(QStringLiteral("ERRO.LOG")));
    if (f.open(QIODevice::Append | QIODevice::Text))
        f.write((texto.trimmed() + QStringLiteral(" | ")
                 + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))
                 + QLatin1Char('\n'))
                    .toUtf8());
#endif
}

QString nomeDoComputador()
{
#ifdef PRAVENTUM_COM_FUNCOES
    return NomeComputador().trimmed();
#else
    // The host name is cut to 255 characters before trimming.
    return QSysInfo::machineHostName().left(255).trimmed();
#endif
}

void aplicaEstiloForm(QWidget *form)
{
#ifdef PRAVENTUM_COM_FUNCOES
    AplicaEstilo(form, sTipoComp);
#else
    Q_UNUSED(form)
#endif
}

GanchosPrincipal &ganchosPrincipal()
{
    static GanchosPrincipal g;
    return g;
}

void ligaServicosPadrao()
{
    GanchosPrincipal &g = ganchosPrincipal();
#ifdef PRAVENTUM_COM_FILTRO
    // The orphan-lot check runs on the main data module's connection.
    g.checaLoteOrfao = [] { ChecaLoteOrfao(DM().sqlCon.banco()); };
    registraForm(QStringLiteral("TfrmConfig"), [](const ModoForm &) { return new TfrmConfig; });
#endif
#ifdef PRAVENTUM_COM_PESQUISA
    g.exportaLogProcesso = [](const QString &processo) {
        // Exports the LOG rows of one process, with the process bound to :proc.
        GeraPlanTab(QStringLiteral("LOG"), DM().cdsLog, DM().sqlDsLog,
                    CondicaoSql{QStringLiteral("ID_PROC = :proc"), {{QStringLiteral("proc"), processo}}});
    };
#endif
#ifdef PRAVENTUM_COM_FUNCOES
    // Static so the message windows outlive this call while instalaMensagens keeps their address.
    static MensagensAplicacao janelas;
    instalaMensagens(&janelas);
    g.progresso = [](int posicao, int total, const QString &texto) {
        // Maps the hook's calls: (0, 10, t) opens the progress, (3, 10, t) updates it, and any
        // total of 0 or less closes it.
        if (total <= 0)
            FechaProgresso();
        else if (posicao == 0)
            MostraProgresso(0, total, texto);
        else
            AtualizaProgresso(nullptr, posicao, total, texto);
    };
#endif
    // Keeps g used when none of the optional units is compiled in.
    Q_UNUSED(g)
}
