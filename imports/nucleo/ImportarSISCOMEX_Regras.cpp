/*
 * Reads DI XML files and turns each declaration with a freight collect into a RAS record keyed by
 * its DI number. importaDeclaracoes starts an ExecucaoImportacao run and reads every file first,
 * so the bar's total is known before any writing. It then reads CONFIG once and sorts each
 * declaration by its read situation; for each declaration it keeps, it asks the overwrite question
 * when needed and runs ImportacaoSiscomex::declaracao as one unit. That unit writes, in this
 * order, the deletion of a replaced record, the importer, the vendors, the header, the single
 * operation, the DI link, the totals and the LOG rows. The EstadoSiscomex shared across units
 * collects the vendors created and the replaced numbers, and the caller writes the EXCLUSAO.LOG
 * lines only after each unit returns.
 */
#include "imports/nucleo/ImportarSISCOMEX_Regras.h"

#include "base/dados/LadoLote.h"
#include "base/funcoes/Logs.h"
#include "batches/nucleo/LoteDigitado.h"
#include "db/dataset/DataSet.h"
#include "imports/nucleo/DeclaracaoXml.h"
#include "imports/nucleo/ExecucaoImportacao.h"
#include "platform/Ambiente.h"
#include "platform/Erros.h"
#include "platform/Progresso.h"
#include "records/nucleo/GravacaoImportacao.h"
#include "records/nucleo/GravacaoRegistro.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cmath>
#include <optional>

namespace {

// The incoterms of each group, matched by exact code.
const QStringList &grupoFOB()
{
    // Built once on first call; contains compares whole entries case-sensitively, so an incoterm
    // such as "fob" or " FOB" falls in neither group and its addition gets no vendor.
    static const QStringList g = QStringLiteral("FOB;FCA;DAF;DEQ;EXW;FAS;C+I").split(u';');
    return g;
}
const QStringList &grupoCIF()
{
    static const QStringList g =
        QStringLiteral("CFR;CIF;CIP;CPT;DES;DDP;DDU;DAT;DAP;C+F").split(u';');
    return g;
}

// The settings of CONFIG the import reads, once per run.
struct ConfigSiscomex
{
    // nbs goes to an operation whose transport mode is "01"; nbsOutros goes to any other mode.
    QString nbs, nbsOutros;
    std::optional<int> modo;
    bool vinculaDi = true; // DI_VINC -1 or null
};

// Only the first CONFIG row is read; with no row the defaults stand: blank NBS codes, no mode and
// the DI linked.
ConfigSiscomex leConfig(QSqlDatabase db)
{
    ConfigSiscomex cfg;
    Consulta c(db,
               QStringLiteral("SELECT ID_NBS, ID_NBS_OUTROS, MODO_PRESTACAO, DI_VINC FROM CONFIG"));
    c.executa();
    if (c.proximo()) {
        cfg.nbs = c.valor(0).toString().trimmed();
        cfg.nbsOutros = c.valor(1).toString().trimmed();
        if (!c.valor(2).isNull())
            cfg.modo = c.valor(2).toInt();
        // Any value other than null or -1, such as 0, turns the DI link off.
        cfg.vinculaDi = c.valor(3).isNull() || c.valor(3).toInt() == -1;
    }
    return cfg;
}

// The run's state a kept declaration adds to.
struct EstadoSiscomex
{
    // One "\r"-terminated line per vendor created in this run, e.g. "Código: 12 / Nome: X / País:
    // 249\r"; vendors that were found add nothing.
    QString vendedores;   // the vendors-to-check list
    QStringList trocados; // records replaced, for EXCLUSAO.LOG once committed
};

// ADQ_VEND's text columns are cut to their size, as the register's fields keep them.
QString corta(const QString &texto, int tamanho)
{
    // Trims before cutting, so leading blanks use none of the size: corta("  ABCD", 2) gives "AB".
    return texto.trimmed().left(tamanho);
}

// Does nothing when the environment has no status panel writer.
void mostraStatusSiscomex(const QString &texto)
{
    if (const auto &escreve = ambiente().painelStatus)
        escreve(texto);
}

class ImportacaoSiscomex
{
public:
    ImportacaoSiscomex(QSqlDatabase db, const OpcoesImportarSISCOMEX &op, const ConfigSiscomex &cfg)
        : m_db(db)
        , m_op(op)
        , m_cfg(cfg)
    {
    }

    void declaracao(const Declaracao &d, bool substitui, EstadoSiscomex &e);

private:
    int importador(const ImportadorDi &imp);
    int vendedor(const AdicaoDi &a, const Declaracao &d, EstadoSiscomex &e);
    int parteVendedora(const ParteImportada &p, EstadoSiscomex &e);
    double capatazia(const AdicaoDi &a, const Declaracao &d);

    QSqlDatabase m_db;
    OpcoesImportarSISCOMEX m_op;
    ConfigSiscomex m_cfg;
};

// An importer found by its CNPJ/CPF is used as stored, and the XML's name and address are ignored.
// Only a new one needs every element, and the refusal lists the missing ones in angle brackets
// joined by ", ".
int ImportacaoSiscomex::importador(const ImportadorDi &imp)
{
    if (const int k = parteImportadaPor(m_db, ChaveParte::CnpjCpf, imp.numero))
        return k;
    const QStringList faltantes = imp.faltantes();
    if (!faltantes.isEmpty())
        throw RecusaUnidade({QStringLiteral("Importador %1 não cadastrado e sem os elementos %2.")
                                 .arg(imp.numero,
                                      QLatin1Char('<') + faltantes.join(QStringLiteral(">, <")) +
                                          QLatin1Char('>'))});
    ParteImportada p;
    // Only lengths 11 and 14 set pessoa; any other length keeps ParteImportada's default.
    if (imp.numero.size() == 11)
        p.pessoa = 0;
    else if (imp.numero.size() == 14)
        p.pessoa = 1;
    p.cnpjCpf = imp.numero;
    p.nome = corta(*imp.nome, 150);
    p.endereco = corta(*imp.logradouro, 150);
    p.numero = corta(*imp.numeroEndereco, 20);
    p.bairro = corta(*imp.bairro, 60);
    p.cidade = corta(*imp.municipio, 60);
    p.uf = corta(*imp.uf, 2);
    // The importer's country is always set to the fixed code "105".
    p.idPais = QStringLiteral("105");
    p.cep = corta(*imp.cep, 10);
    return insereParteImportada(m_db, p);
}

// The vendor by its name and country, created (and listed to be checked) when none has them.
int ImportacaoSiscomex::parteVendedora(const ParteImportada &p, EstadoSiscomex &e)
{
    // Looks for the name and country already cut to their sizes, so a 200-character name matches
    // the stored 150-character one.
    if (const int k = parteImportadaPorNomeEPais(m_db, *p.nome, *p.idPais))
        return k;
    const int k = insereParteImportada(m_db, p);
    e.vendedores += QStringLiteral("Código: %1 / Nome: %2 / País: %3\r")
                        .arg(QString::number(k), *p.nome, *p.idPais);
    return k;
}

// The vendor the addition's incoterm chooses: the supplier, the carrier or none (0).
int ImportacaoSiscomex::vendedor(const AdicaoDi &a, const Declaracao &d, EstadoSiscomex &e)
{
    // An incoterm outside both groups leaves fonte at Nenhum, and the function returns 0.
    VendedorIncoterm fonte = VendedorIncoterm::Nenhum;
    if (grupoFOB().contains(a.incoterm))
        fonte = m_op.vendedorFOB;
    else if (grupoCIF().contains(a.incoterm))
        fonte = m_op.vendedorCIF;
    ParteImportada p;
    p.pessoa = -1;
    p.nacionalidade = 1;
    // A blank supplier or carrier name returns 0 without looking up or creating any party.
    if (fonte == VendedorIncoterm::Exportador) {
        if (a.fornecedorNome.isEmpty())
            return 0;
        p.nome = corta(a.fornecedorNome, 150);
        p.endereco = corta(a.fornecedorLogradouro, 150);
        p.numero = corta(a.fornecedorNumero, 20);
        p.complemento = corta(a.fornecedorComplemento, 60);
        p.cidade = corta(a.fornecedorCidade, 60);
        p.uf = corta(a.fornecedorEstado, 2);
        p.idPais = corta(a.paisAquisicao, 3);
        return parteVendedora(p, e);
    }
    if (fonte == VendedorIncoterm::Transportadora) {
        if (d.transportadorNome.isEmpty())
            return 0;
        p.nome = corta(d.transportadorNome, 150);
        p.idPais = corta(d.transportadorPais, 3);
        return parteVendedora(p, e);
    }
    return 0;
}

// The addition's capatazia (code "16") in the freight currency at the registration date.
double ImportacaoSiscomex::capatazia(const AdicaoDi &a, const Declaracao &d)
{
    // Sums only code "16" entries that have a value. Values are held in hundredths: 12345 becomes
    // 123.45 before any conversion.
    double total = 0;
    for (const AcrescimoDi &ac : a.acrescimos) {
        if (ac.codigo != QLatin1String("16") || !ac.valor)
            continue;
        const double valor = static_cast<double>(*ac.valor) / 100.0;
        std::optional<double> v;
        try {
            // With no converter, a capatazia in another currency leaves v empty, and the
            // declaration is refused below.
            if (ac.moeda == d.moedaFrete)
                v = valor;
            else if (m_op.converteMoeda)
                v = m_op.converteMoeda(ac.moeda, d.moedaFrete, valor, d.dataRegistro);
        } catch (const Abortar &) {
            throw;
        } catch (const ErroBanco &) {
            throw;
        } catch (const Erro &erro) {
            throw RecusaUnidade({QStringLiteral("Acréscimo de capatazia não convertido de %1 "
                                                "para %2: %3")
                                     .arg(ac.moeda, d.moedaFrete, erro.texto())});
        }
        // An empty result or a NaN/infinite one refuses the declaration; the date appears as
        // dd/MM/yyyy.
        if (!v || !std::isfinite(*v))
            throw RecusaUnidade({QStringLiteral("Acréscimo de capatazia não convertido de %1 "
                                                "para %2: sem taxa de câmbio em %3.")
                                     .arg(ac.moeda,
                                          d.moedaFrete,
                                          d.dataRegistro.toString(QStringLiteral("dd/MM/yyyy")))});
        total += *v;
    }
    return total;
}

void ImportacaoSiscomex::declaracao(const Declaracao &d, bool substitui, EstadoSiscomex &e)
{
    const LadoLote &lado = ladoRAS();
    const QString &id = d.numeroDI;
    // Runs inside the unit, so a later refusal also undoes this deletion; the batches are revised
    // after the record is gone.
    if (substitui) {
        // The batches the record leaves follow the numbers of the processes they keep.
        const QList<int> lotes = lotesDoRegistro(m_db, lado, id);
        excluiRegistro(m_db, lado, id);
        revisaLotes(m_db, lado, lotes);
        gravaLogTabela(
            QStringLiteral("RAS"), id, QStringLiteral("Exclusão para nova importação do SISCOMEX"));
        e.trocados << id;
    }

    // May throw RecusaUnidade, which refuses the whole declaration, deletion included.
    const int adquirente = importador(d.importador);

    // The additions: the last one's incoterm is recorded, and its vendor.
    QString incoterm;
    double totalCapatazia = 0;
    int idVendedor = 0;
    // Every addition adds its capatazia and looks up (or creates) its vendor, but only the last
    // addition's incoterm and vendor are kept. With no additions the incoterm is blank, the vendor
    // 0 and the capatazia 0.
    for (const AdicaoDi &a : d.adicoes) {
        incoterm = a.incoterm;
        if (m_op.thc)
            totalCapatazia += capatazia(a, d);
        idVendedor = vendedor(a, d, e);
    }

    // Lines are separated by "\r\n"; the INCOTERM line always comes last, even when blank.
    QString obs;
    if (!d.master.isEmpty())
        obs += QStringLiteral("MASTER: ") + d.master.toUpper() + QStringLiteral("\r\n");
    if (!d.house.isEmpty())
        obs += QStringLiteral("HOUSE: ") + d.house.toUpper() + QStringLiteral("\r\n");
    obs += QStringLiteral("INCOTERM: ") + incoterm;

    CabecalhoImportado cab;
    cab.id = id;
    cab.parteNacional = adquirente;
    cab.parteEstrangeira = idVendedor;
    cab.moeda = d.moedaFrete;
    cab.observacoes = obs;
    gravaCabecalhoImportado(m_db, lado, cab, false);

    // The freight plus the capatazia, rounded to cents once.
    const double capataziaCentavos = std::round(totalCapatazia * 100.0);
    // The negated test also catches NaN, and the bound keeps the cast to qint64 in range.
    if (!(std::fabs(capataziaCentavos) < 1e15))
        throw RecusaUnidade({QStringLiteral("Acréscimo de capatazia fora do limite.")});
    OperacaoImportada o;
    o.numero = 1;
    o.nbs = d.viaTransporte == QLatin1String("01") ? m_cfg.nbs : m_cfg.nbsOutros;
    o.pais = d.paisProcedencia;
    o.modo = m_cfg.modo;
    o.inicio = d.embarque;
    o.conclusao = d.chegada;
    // Both terms are whole cents: a freight of 150000 plus a capatazia of 123.45 (12345) gives
    // 162345.
    o.valor = d.freteCollect + static_cast<qint64>(capataziaCentavos);
    o.operacaoNova = true; // the header was just inserted: its operation and link are new
    gravaOperacaoImportada(m_db, lado, id, o);
    // The DI number serves both as the record's key and as the linked number of operation 1.
    if (m_cfg.vinculaDi)
        vinculaNumeroImportado(m_db, lado, id, o.numero, TipoVinc::DI, id, false, true);
    // Written after the operation, so the totals include its value.
    gravaTotaisImportados(m_db, lado, id);
    gravaLogTabela(QStringLiteral("RAS"), id, QStringLiteral("Inclusão de RAS (SISCOMEX)"));
}

// One declaration or file that failed, as the closing box lists it.
QString linhaFalha(const QString &arquivo, const QString &numero, const QString &motivo)
{
    // Keeps only the file name without its folder, and drops the DI part when the number is blank:
    // "a.xml - DI 123: motivo".
    QString r = QFileInfo(arquivo).fileName();
    if (!numero.isEmpty())
        r += QStringLiteral(" - DI ") + numero;
    return r + QStringLiteral(": ") + motivo;
}

struct Arquivo
{
    QString caminho;
    QList<DeclaracaoLida> declaracoes;
};

} // namespace

// Case-sensitive exact match, so "exportador" gives Nenhum.
VendedorIncoterm vendedorIncotermDe(const QString &item)
{
    if (item == QLatin1String("Exportador"))
        return VendedorIncoterm::Exportador;
    if (item == QLatin1String("Transportadora"))
        return VendedorIncoterm::Transportadora;
    return VendedorIncoterm::Nenhum;
}

ResultadoImportarSISCOMEX
importaDeclaracoes(QSqlDatabase db, const QStringList &arquivos, const OpcoesImportarSISCOMEX &op)
{
    ResultadoImportarSISCOMEX r;
    // Each declaration commits as it goes in: a run that stops keeps every one before it, and a
    // replaced record's EXCLUSAO.LOG line follows its commit.
    QHash<int, QString> numeros; // unit -> "DI <n>", as IMPORTACAO.LOG and a stop name it
    // Units are committed in blocks of one, so each declaration commits on its own.
    ExecucaoImportacao::Opcoes opcoes{QStringLiteral("ImportarSISCOMEX"), 1};
    opcoes.interlocutor = op.interlocutor;
    // Captures numeros by reference, so positions added later are named; a position never added
    // gives an empty label.
    opcoes.rotulo = [&numeros](int posicao) {
        return numeros.value(posicao);
    };
    ExecucaoImportacao exec(db, opcoes);
    // Another run of the same import holds it: nothing is read, and only jaEmExecucao is set.
    if (!exec.iniciada()) {
        r.jaEmExecucao = true;
        return r;
    }

    // Every file read first: one that cannot be read is one failure, the others go on.
    QList<Arquivo> lidos;
    int total = 0;
    for (const QString &caminho : arquivos) {
        try {
            QFile f(caminho);
            // The size is checked before opening, and the read below takes at most one byte past
            // the limit.
            if (f.size() > TamanhoMaximoXmlDi)
                throw ErroArquivo(QStringLiteral("O arquivo XML tem %1 bytes, mais que o limite "
                                                 "de %2.")
                                      .arg(f.size())
                                      .arg(TamanhoMaximoXmlDi));
            if (!f.open(QIODevice::ReadOnly))
                throw ErroArquivo(QStringLiteral("Não foi possível abrir o arquivo: ") +
                                  f.errorString());
            const QByteArray xml = f.read(TamanhoMaximoXmlDi + 1);
            Arquivo a{caminho, leDeclaracoes(xml, {op.thc})};
            total += a.declaracoes.size();
            lidos << a;
        } catch (const ErroArquivo &e) {
            ++r.falhas;
            r.erros << linhaFalha(caminho, {}, e.texto());
        }
    }

    const ConfigSiscomex cfg = leConfig(db);
    ImportacaoSiscomex imp(db, op, cfg);
    EstadoSiscomex estado;
    // The total counts every declaration of the readable files, including those passed over below,
    // so the bar's positions can skip.
    exec.inicia(total, QStringLiteral("Importando Processos do SISCOMEX WEB..."));
    int posicao = 0;
    QHash<int, QString> rotulos; // unit -> file and DI, for the failures the run lists
    for (const Arquivo &a : std::as_const(lidos)) {
        for (const DeclaracaoLida &l : a.declaracoes) {
            ++posicao;
            switch (l.situacao) {
            // A declaration without a number is counted as ignored. When a DI number was typed,
            // each such declaration also puts the "not found" warning.
            case DeclaracaoLida::Situacao::SemNumero:
                ++r.ignorados;
                if (!op.nrDI.trimmed().isEmpty()) {
                    // Ends the progress service's wait state before the warning is put.
                    progresso().fimAguarde();
                    exec.pergunta({PerguntaImportacao::Tipo::Aviso,
                                   QStringLiteral("Processo ") + op.nrDI.trimmed() +
                                       QStringLiteral(" não localizado no SISCOMEX!")});
                }
                continue;
            // Invalid and no-collect declarations never become units, so they get no label and no
            // commit.
            case DeclaracaoLida::Situacao::Invalida:
                ++r.falhas;
                r.erros << linhaFalha(a.caminho, l.numeroDI, l.erro);
                continue;
            case DeclaracaoLida::Situacao::SemCollect:
                ++r.rejeitados;
                r.numerosRejeitados << l.numeroDI;
                continue;
            case DeclaracaoLida::Situacao::Lida:
                break;
            }
            const Declaracao &d = l.declaracao;
            const QString texto = QStringLiteral("Importando Processo de DI ") + d.numeroDI +
                                  QStringLiteral(", aguarde...");
            mostraStatusSiscomex(texto);
            exec.avanca(posicao, texto);

            // An existing record is replaced only when the user says so.
            const bool existe = registroImportado(db, ladoRAS(), d.numeroDI);
            PerguntaImportacao sobrescrever{PerguntaImportacao::Tipo::SimNao,
                                            QStringLiteral("Processo ") + d.numeroDI +
                                                QStringLiteral(" já cadastrado, sobrescrever?")};
            sobrescrever.iconeAviso = true;
            // Only the answer 1 goes ahead; a refused overwrite counts as ignored, not as a
            // failure.
            if (existe && exec.pergunta(sobrescrever) != 1) {
                ++r.ignorados;
                continue;
            }
            // Labels are set only for declarations that become units, so both hashes are keyed by
            // the same positions as exec.recusas().
            rotulos.insert(posicao, linhaFalha(a.caminho, d.numeroDI, {}));
            numeros.insert(posicao, QStringLiteral("DI ") + d.numeroDI);
            // The EXCLUSAO.LOG lines are written only for the numbers this unit appended.
            const qsizetype trocadosAntes = estado.trocados.size();
            exec.unidade<EstadoSiscomex>(
                posicao, estado, [&](EstadoSiscomex &e) { imp.declaracao(d, existe, e); });
            // Committed with its unit: the line of the record it replaced follows.
            for (qsizetype i = trocadosAntes; i < estado.trocados.size(); ++i)
                GravaLogArquivo(QStringLiteral("EXCLUSAO.LOG"),
                                QStringLiteral("Exclusão de RAS para nova importação do "
                                               "SISCOMEX: ") +
                                    estado.trocados.at(i));
        }
    }
    exec.conclui();

    r.importados = exec.importadas();
    // falhas then covers unreadable files, invalid declarations and refused units.
    r.falhas += exec.recusadas();
    for (const UnidadeRecusada &u : exec.recusas())
        r.erros << rotulos.value(u.linha) + u.motivos.join(QStringLiteral("; "));
    r.vendedoresVerificar = estado.vendedores;
    return r;
}

// Six numbers give "a, b, c, d\re, f"; an empty list gives an empty text.
QString textoRejeitados(const QStringList &numeros)
{
    QStringList linhas;
    for (qsizetype i = 0; i < numeros.size(); i += 4)
        linhas << numeros.mid(i, 4).join(QStringLiteral(", "));
    return linhas.join(QLatin1Char('\r'));
}

QString textoConclusaoSISCOMEX(const ResultadoImportarSISCOMEX &r, const QDate &diaNaoBaixado)
{
    QString contagem = QStringLiteral("\r\rImportados: %1\rRejeitados: %2\rCom falha: %3")
                           .arg(r.importados)
                           .arg(r.rejeitados)
                           .arg(r.falhas);
    if (diaNaoBaixado.isValid())
        contagem += QStringLiteral("\rNão baixado do SISCOMEX: dia ") +
                    diaNaoBaixado.toString(QStringLiteral("dd/MM/yyyy"));
    // Rejected and ignored declarations do not block the success text; any failure or a day not
    // downloaded does.
    if (r.falhas == 0 && !diaNaoBaixado.isValid())
        return QStringLiteral("Processo(s) importado(s) com êxito!") + contagem;
    return QStringLiteral("Alguns processos do SISCOMEX WEB não foram importados por falha.") +
           contagem;
}
