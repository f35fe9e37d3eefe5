/*
 * Imports agents, clients or exporters from QUILOM's dBase tables as parties. comando supplies,
 * for each kind, the table, the required fields and every text shown. importaPartesQuilom asks the
 * user to confirm and then runs percorre under a wait cursor. percorre reads the table in NOME_RES
 * order and maps each record through agente, cliente or exportador. It skips blank rows, and
 * existing parties except clients, and writes each remaining party as one ExecucaoImportacao unit.
 * Failed saves and any error that stops the run are collected and shown only after the run and its
 * transaction are gone.
 */
#include "imports/nucleo/ImportarPartesQuilom.h"

#include "base/funcoes/FuncoesSistema.h"
#include "imports/nucleo/ExecucaoImportacao.h"
#include "platform/Aviso.h"
#include "platform/CursorEspera.h"
#include "platform/Erros.h"
#include "platform/LogArquivo.h"
#include "platform/dbase/TabelaDbf.h"
#include "records/nucleo/GravacaoImportacao.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QtMath>

#include <exception>
#include <optional>

namespace {

// What differs between the three commands.
struct Comando
{
    QString pergunta;
    QString semPasta;
    QString tabela;
    QString titulo;
    QString prefixoLinha;
    // For example, "AO IMPORTAR O AGENTE " followed by the party's name and " DO QUILOM".
    QString erro;  // the failed save's occurrence, before the party's name
    QString final; // after the count
    QString nenhum;
    QString unica;      // the run's name: one at a time
    QStringList campos; // the fields read: a table without one of them is refused
};

// Any value other than Agentes or Clientes gets the exporters' texts.
const Comando &comando(PartesQuilom tipo)
{
    static const Comando agentes{
        QStringLiteral("Importar Agentes cadastrados no QUILOM?"),
        QStringLiteral("QUILOM não encontrado!"),
        QStringLiteral("QXAGNT.DBF"),
        QStringLiteral("Importando Agentes, aguarde..."),
        QStringLiteral("Importando Agente "),
        QStringLiteral("AO IMPORTAR O AGENTE "),
        QStringLiteral(" agentes(s) importado(s) com êxito!"),
        QStringLiteral("Nenhum agente foi importado do QUILOM."),
        QStringLiteral("ImportarAgentes"),
        QStringLiteral(
            "CODIGO NOME_RES NOME1 NOME2 CGCCPF ENDER NUMERO COMPLEMENT BAIRRO CIDADE UF "
            "CEP CONTATO TELEFONE EMAIL PAIS NIF")
            .split(QLatin1Char(' ')),
    };
    static const Comando clientes{
        QStringLiteral("Importar Clientes cadastrados no QUILOM?"),
        QStringLiteral("QUILOM não encontrado!"),
        QStringLiteral("QXIMPT.DBF"),
        QStringLiteral("Importando Clientes, aguarde..."),
        QStringLiteral("Importando Cliente "),
        QStringLiteral("AO IMPORTAR O CLIENTE "),
        QStringLiteral(" cliente(s) importado(s) com êxito!"),
        QStringLiteral("Nenhum cliente foi importado do QUILOM."),
        QStringLiteral("ImportarClientes"),
        QStringLiteral("CODIGO CGCCPF NOME_RES NOME1 NOME2 PESSOA ENDER NUMERO COMPLEMENT BAIRRO "
                       "CIDADE UF CEP PAIS")
            .split(QLatin1Char(' ')),
    };
    static const Comando exportadores{
        QStringLiteral("Importar Exportadores cadastrados no QUILOM?"),
        QStringLiteral("Arquivo DRAVO.INI não encontrado!"),
        QStringLiteral("QXEXPT.DBF"),
        QStringLiteral("Importando Exportadores, aguarde..."),
        QStringLiteral("Importando Exportador "),
        QStringLiteral("AO IMPORTAR O EXPORTADOR "),
        QStringLiteral(" exportadore(s) importado(s) com êxito!"),
        QStringLiteral("Nenhum exportador foi importado do QUILOM."),
        QStringLiteral("ImportarExportadores"),
        QStringLiteral("CODIGO NOME_RES NOME TIPOFABR ENDERECO NUMERO COMPLEM BAIRRO CIDADE PAIS")
            .split(QLatin1Char(' ')),
    };
    switch (tipo) {
    case PartesQuilom::Agentes:
        return agentes;
    case PartesQuilom::Clientes:
        return clientes;
    case PartesQuilom::Exportadores:
        break;
    }
    return exportadores;
}

// A row of the table as the party it becomes; nome empty when the row is passed over.
struct ParteDaLinha
{
    ParteImportada parte;
    QString nome;
};

// Reads a field by name; a field the table lacks reads blank.
class Linha
{
public:
    Linha(const TabelaDbf &t, int registro)
        : m_t(t)
        , m_r(registro)
    {
    }
    QString operator()(const char *campo) const
    {
        // Looks up the field's index on every call, once per field read.
        return m_t.texto(m_r, m_t.indiceCampo(QLatin1String(campo)));
    }
    std::optional<double> numero(const char *campo) const
    {
        return m_t.numero(m_r, m_t.indiceCampo(QLatin1String(campo)));
    }

private:
    const TabelaDbf &m_t;
    int m_r;
};

QString nomeUnido(const Linha &l)
{
    return (l("NOME1") + QLatin1Char(' ') + l("NOME2")).trimmed();
}

ParteDaLinha agente(const Linha &l)
{
    ParteDaLinha r;
    ParteImportada &p = r.parte;
    const QString cnpj = l("CGCCPF");
    // Fourteen characters mark a company (1) and eleven a natural person (0). Any other length
    // leaves pessoa as it was.
    if (cnpj.size() == 14)
        p.pessoa = 1;
    else if (cnpj.size() == 11)
        p.pessoa = 0;
    p.cnpjCpf = cnpj;
    r.nome = nomeUnido(l);
    p.nome = r.nome;
    p.endereco = l("ENDER");
    p.numero = l("NUMERO");
    p.complemento = l("COMPLEMENT");
    p.bairro = l("BAIRRO");
    p.cidade = l("CIDADE");
    p.uf = l("UF");
    p.cep = l("CEP");
    p.contato = l("CONTATO");
    p.telefone = l("TELEFONE");
    p.email = l("EMAIL");
    p.nif = l("NIF");
    p.idPais = l("PAIS");
    // An agent with a blank CGCCPF is taken as foreign (1).
    p.nacionalidade = cnpj.isEmpty() ? 1 : 0;
    p.idQuilom = l("CODIGO");
    p.impExp = 1;
    return r;
}

ParteDaLinha cliente(const Linha &l)
{
    ParteDaLinha r;
    ParteImportada &p = r.parte;
    // 1 natural person, 2 company: stored as 0 and 1; anything else is not a kind of person.
    const std::optional<double> pessoa = l.numero("PESSOA");
    // A blank or non-numeric field compares unequal to both values and leaves pessoa unset. For
    // example, 2.0 gives qRound(2.0) − 1 = 1.
    if (pessoa == 1.0 || pessoa == 2.0)
        p.pessoa = qRound(*pessoa) - 1;
    p.cnpjCpf = l("CGCCPF");
    // Rows are taken when NOME1 is not blank.
    r.nome = l("NOME1").isEmpty() ? QString() : nomeUnido(l);
    p.nome = r.nome;
    p.endereco = l("ENDER");
    p.numero = l("NUMERO");
    p.complemento = l("COMPLEMENT");
    p.bairro = l("BAIRRO");
    p.cidade = l("CIDADE");
    p.uf = l("UF");
    p.cep = l("CEP");
    p.idPais = l("PAIS");
    // A client with a country code is marked 1 and one without it 0.
    p.nacionalidade = l("PAIS").isEmpty() ? 0 : 1;
    p.idQuilom = l("CODIGO");
    p.impExp = 0;
    return r;
}

ParteDaLinha exportador(const Linha &l)
{
    ParteDaLinha r;
    // Manufacturers (TIPOFABR "1") are not exporters.
    if (l("TIPOFABR") == QLatin1String("1"))
        return r;
    ParteImportada &p = r.parte;
    r.nome = l("NOME");
    p.nome = r.nome;
    p.endereco = l("ENDERECO");
    p.numero = l("NUMERO");
    p.complemento = l("COMPLEM");
    p.bairro = l("BAIRRO");
    p.cidade = l("CIDADE");
    // Every exporter gets the UF "EX" and nationality 1.
    p.uf = QStringLiteral("EX");
    p.idPais = l("PAIS");
    p.nacionalidade = 1;
    p.idQuilom = l("CODIGO");
    p.impExp = 1;
    return r;
}

// The party a row updates (Clientes) or that is already registered (the others); 0 when none.
int parteExistenteDaLinha(QSqlDatabase db, PartesQuilom tipo, const ParteDaLinha &p)
{
    // Agents and exporters are matched by name only. Clients are matched by their QUILOM code
    // first and then by CNPJ/CPF, with unset values searched as empty text.
    if (tipo != PartesQuilom::Clientes)
        return parteImportadaPor(db, ChaveParte::Nome, p.nome);
    if (const int id =
            parteImportadaPor(db, ChaveParte::IdQuilom, p.parte.idQuilom.value_or(QString())))
        return id;
    return parteImportadaPor(db, ChaveParte::CnpjCpf, p.parte.cnpjCpf.value_or(QString()));
}

void percorre(QSqlDatabase db,
              PartesQuilom tipo,
              const QString &pasta,
              ExecucaoImportacao &execucao,
              QHash<int, QString> &nomes,
              ResultadoPartesQuilom &r,
              QList<QPair<QString, QString>> &falhas)
{
    const Comando &c = comando(tipo);
    const QString arquivo = arquivoQuilom(pasta, c.tabela);
    // The missing-table error is thrown out of percorre and shown only after the run is closed.
    if (arquivo.isEmpty())
        throw ErroArquivo(QStringLiteral("Arquivo %1 não encontrado em %2").arg(c.tabela, pasta));
    const TabelaDbf t(arquivo);
    // Every field the mapping reads is checked before any row is read or written.
    for (const QString &campo : c.campos)
        t.campoObrigatorio(campo);
    const OrdemDbf ordem(t, {QStringLiteral("NOME_RES")});
    const int nomeRes = t.campoObrigatorio(QStringLiteral("NOME_RES"));
    // With an empty table the loop does not run, so the percentage never divides by zero.
    const int total = ordem.tamanho();
    execucao.inicia(total, c.titulo);
    for (int pos = 0; pos < total; ++pos) {
        const int reg = ordem.registro(pos);
        // The one-based position in NOME_RES order is the unit's number. It is also the key in
        // nomes and in the refusals. For example, 3 of 8 shows 38%.
        const int numero = pos + 1;
        execucao.avanca(numero,
                        c.prefixoLinha + t.texto(reg, nomeRes) + QStringLiteral(" - ") +
                            QString::number(qRound(numero * 100.0 / total)) + QLatin1Char('%'));
        const Linha l(t, reg);
        const ParteDaLinha p = tipo == PartesQuilom::Agentes    ? agente(l)
                               : tipo == PartesQuilom::Clientes ? cliente(l)
                                                                : exportador(l);
        if (p.nome.isEmpty())
            continue;
        const int existente = parteExistenteDaLinha(db, tipo, p);
        // An agent or exporter that is already registered is skipped without a unit and counts
        // neither as imported nor as refused. An existing client is updated instead.
        if (existente && tipo != PartesQuilom::Clientes)
            continue;
        // The name is stored before the unit runs, so rotulo can name this unit in IMPORTACAO.LOG
        // and in a stop message.
        nomes.insert(numero, p.nome);
        if (execucao.unidade(numero, [&] {
                if (existente)
                    atualizaParteImportada(db, existente, p.parte);
                else
                    insereParteImportada(db, p.parte);
            }))
            continue;
        ++r.falhas;
        // A unit that is not kept has just been added to recusas, so last() gives its reasons.
        const QString erro = execucao.recusas().last().motivos.join(QLatin1Char(' ')).trimmed();
        GravaLogArquivo(QStringLiteral("ERRO.LOG"), QStringLiteral("uPrincipal - ERRO: ") + erro);
        falhas.append({p.nome, erro}); // told once the run has ended
    }
    // Reached only when the loop ends normally. Otherwise the exception leaves with the rest
    // uncommitted, to be rolled back when the run is reset.
    execucao.conclui();
    r.importadas = execucao.importadas();
}

} // namespace

ResultadoPartesQuilom importaPartesQuilom(QSqlDatabase db,
                                          PartesQuilom tipo,
                                          const QString &caminhoQuilom,
                                          const Interlocutor &interlocutor)
{
    const Comando &c = comando(tipo);
    ResultadoPartesQuilom r;
    // A second click while the command runs does nothing, not even the question.
    ExecucaoImportacao::Opcoes opcoes{c.unica};
    opcoes.interlocutor = interlocutor;
    // The rotulo lambda refers to this hash, which is declared before execucao and so outlives it.
    QHash<int, QString> nomes; // a unit's party, as IMPORTACAO.LOG and a stop name it
    opcoes.rotulo = [&nomes](int numero) {
        return nomes.value(numero);
    };
    // Kept in an optional so the run can be destroyed, ending the progress bar and rolling back
    // the open transaction, before any closing message.
    std::optional<ExecucaoImportacao> execucao(std::in_place, db, opcoes);
    if (!execucao->iniciada()) {
        r.fim = ResultadoPartesQuilom::Fim::JaEmExecucao;
        return r;
    }
    // The braces fill in tipo, texto, botoes and then simPadrao, so Enter answers "Sim". With no
    // interlocutor the default "Não" applies, and the result is Desistiu.
    PerguntaImportacao inicio{PerguntaImportacao::Tipo::SimNao, c.pergunta, {}, true};
    inicio.semIcone = true;
    if (pergunta(interlocutor, inicio) != 1) {
        r.fim = ResultadoPartesQuilom::Fim::Desistiu;
        return r;
    }
    const QString caminho = caminhoQuilom.trimmed();
    if (caminho.isEmpty()) {
        pergunta(interlocutor, {PerguntaImportacao::Tipo::Aviso, c.semPasta});
        r.fim = ResultadoPartesQuilom::Fim::SemPasta;
        return r;
    }
    // The exception is kept so the failed saves can be shown first. It is rethrown only after the
    // run and the cursor are gone.
    std::exception_ptr falha;
    QList<QPair<QString, QString>> falhas; // the rows whose save failed: party, error
    {
        const CursorEspera cursor;
        try {
            // The path is first turned into a local Windows folder path.
            percorre(db, tipo, pastaLocalDoWindows(caminho), *execucao, nomes, r, falhas);
        } catch (...) {
            falha = std::current_exception();
        }
        // The bar and the transaction not committed go with the run, the cursor with this
        // block: both before any closing message.
        execucao.reset();
    }
    // The rows whose save failed: one in its box, more in one list.
    if (falhas.size() == 1) {
        // A single failure gets its own error box, with the party's name in the title.
        pergunta(interlocutor,
                 {PerguntaImportacao::Tipo::Erro,
                  textoSuporte(c.erro + falhas.first().first + QStringLiteral(" DO QUILOM"),
                               falhas.first().second)});
    } else if (falhas.size() > 1) {
        PerguntaImportacao lista{
            PerguntaImportacao::Tipo::Lista,
            textoSuporte(QStringLiteral("AO IMPORTAR ") + c.tabela + QStringLiteral(" DO QUILOM"),
                         QStringLiteral("%1 registros não foram importados:").arg(falhas.size()))};
        // as_const avoids detaching the list while the loop iterates it.
        for (const auto &[nome, erro] : std::as_const(falhas))
            lista.linhas << nome + QStringLiteral(": ") + erro;
        pergunta(interlocutor, lista);
    }
    if (falha) {
        try {
            std::rethrow_exception(falha);
        } catch (const Abortar &) {
        } catch (const std::exception &e) {
            const QString erro = textoErro(e).trimmed();
            GravaLogArquivo(QStringLiteral("ERRO.LOG"),
                            QStringLiteral("uPrincipal - ERRO: ") + erro);
            pergunta(interlocutor,
                     {PerguntaImportacao::Tipo::Erro,
                      textoSuporte(QStringLiteral("AO IMPORTAR ") + c.tabela +
                                       QStringLiteral(" DO QUILOM"),
                                   erro)});
        }
        r.fim = ResultadoPartesQuilom::Fim::Erro;
        return r;
    }
    // The closing message reports only the units kept. A run where every row was skipped or
    // refused shows c.nenhum.
    if (r.importadas > 0)
        pergunta(interlocutor,
                 {PerguntaImportacao::Tipo::Informacao, QString::number(r.importadas) + c.final});
    else
        pergunta(interlocutor, {PerguntaImportacao::Tipo::Aviso, c.nenhum});
    return r;
}
