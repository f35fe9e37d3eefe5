/*
 * Fills the test database with a fixed set of parties, records, operations, linked rows and
 * payments, and provides helpers that read a report's rows and output back. SetUp runs the
 * database fixture and then the virtual gravaRegistros, which a test can override to write its own
 * records instead. Every table and column name comes from the LadoLote that lado() picks by the
 * test parameter, so the same records exist on the sale side and on the acquisition side. The free
 * functions cover the rest of a check: running a query into LinhasRelatorio, loading a delivered
 * layout, collecting a layout object's texts, exporting pages to PDF and reading them back with
 * pdftotext, drawing a page to PNG, and turning columns into comparable text.
 */
#include "tests/reports/apoio/RegistrosRelatorio.h"

#include "base/funcoes/Calendario.h"
#include "reports/motor/Saida.h"

#include <QDate>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>

void RegistrosRelatorio::SetUp()
{
    TesteBanco::SetUp();
    // HasFatalFailure stops here when the base set-up failed, so no insert runs against a fixture
    // that is not ready.
    if (HasFatalFailure())
        return;
    gravaRegistros();
}

void RegistrosRelatorio::gravaRegistros()
{
    // Only the names differ between sides; the values written below are the same on both.
    const LadoLote &l = lado();
    const QString k = l.chave;

    // Reference rows first. The records below refer to country 249, currency 220, NBS 101010101,
    // classifications 101 to 103 and parties 1, 2, 10 and 11.
    for (const char *s : {
             "INSERT INTO PAIS (ID_PAIS, DESCRICAO) VALUES ('249', 'ESTADOS UNIDOS')",
             "INSERT INTO MOEDA (ID_MOEDA, DESCRICAO) VALUES ('220', 'DOLAR DOS EUA')",
             "INSERT INTO NBS (ID_NBS, DESCRICAO) VALUES ('101010101', 'Frete internacional')",
             "INSERT INTO ENQUADRAMENTO (ID_ENQUADRAMENTO, DESCRICAO) VALUES ('101', 'Vivo')",
             "INSERT INTO ENQUADRAMENTO (ID_ENQUADRAMENTO, DESCRICAO) VALUES ('102', 'Pendente')",
             "INSERT INTO ENQUADRAMENTO (ID_ENQUADRAMENTO, DESCRICAO) VALUES ('103', 'Enviado')",
             "INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, NOME, CNPJ_CPF) "
             "VALUES (1, 1, 'Cliente Um', '11222333000181')",
             "INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, NOME, CNPJ_CPF) "
             "VALUES (2, 1, 'Cliente Dois', '99888777000166')",
             "INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, NOME, NIF, ID_PAIS, ENDERECO, NUMERO, "
             "CIDADE, TIPO_EMPRESA) VALUES (10, -1, 'Vendor Abroad', 'NIF10', '249', "
             "'Main Street', '100', 'Boston', 1)",
             "INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, NOME, MOTIVO_NIF, ID_PAIS) "
             "VALUES (11, -1, 'Other Abroad', 1, '249')",
         })
        executa(QString::fromUtf8(s));

    // Batch 5 carries a file name and batch 6 a protocol. Record AB-1/24 points to batch 5 and
    // payment P11 to batch 6.
    executa(QStringLiteral("INSERT INTO %1 (ID_LOTE, LOTE, STATUS) VALUES (5, 'L5.zip', 'PS')")
                .arg(l.lote));
    executa(QStringLiteral("INSERT INTO %1 (ID_LOTE, PROTOCOLO, STATUS) VALUES (6, 'PROT6', 'PR')")
                .arg(l.lote));

    // number, date and batch are passed as ready SQL literals (quoted or NULL) and go in verbatim.
    // id and inclusion are quoted by the template. Every record gets total 300 and payments value
    // 100.
    const auto registro = [&](const char *id,
                              int cliente,
                              int outro,
                              const char *numero,
                              const char *data,
                              const char *lote,
                              const char *inclusao) {
        // The eight-string arg fills %1..%8 in one pass. Each later single arg replaces the lowest
        // marker left, so cliente fills %9, outro fills %10, and the last call fills %11..%14.
        executa(QStringLiteral("INSERT INTO %1 (%2, REFERENCIA, %3, %4, ID_MOEDA, VR_TOTAL, %5, "
                               "%6, %7, ID_LOTE, INCLUSAO, OBSERVACOES) VALUES ('%8', 'CLI %8', "
                               "%9, %10, '220', 300, 100, %11, %12, %13, '%14', 'Obs %8')")
                    .arg(l.registro,
                         k,
                         l.parte.coluna,
                         l.contraparte.coluna,
                         l.valorPagamentos,
                         l.numero,
                         l.dataRegistro,
                         QLatin1String(id))
                    .arg(cliente)
                    .arg(outro)
                    .arg(QLatin1String(numero),
                         QLatin1String(data),
                         QLatin1String(lote),
                         // The sale side keeps the day only.
                         QString::fromLatin1(inclusao).left(l.venda ? 10 : 19)));
    };
    // The inclusion "2024-01-31 14:00:00" becomes "2024-01-31" on the sale side through left(10).
    // left(19) keeps all 19 characters.
    registro("AB-1/24", 1, 10, "'2400000001'", "'2024-01-10'", "5", "2024-01-31 14:00:00");
    registro("AB-2/24", 2, 11, "'2400000002'", "'2024-03-01'", "NULL", "2024-02-20 09:00:00");
    // NULL number and date make AB-3/24 the record that was never registered.
    registro("AB-3/24", 1, 10, "NULL", "NULL", "NULL", "2024-01-05 08:00:00");
    registro("AB-4/24", 1, 11, "'2400000004'", "'2024-01-12'", "NULL", "2024-01-06 08:00:00");

    // Every operation shares NBS, country, mode 1 and value 100; only the key, operation id and
    // start date vary.
    const auto operacao = [&](const char *id, int op, const char *inicio) {
        executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, ID_NBS, ID_PAIS, MODO_PRESTACAO, "
                               "DATA_INICIO, VALOR) VALUES ('%3', %4, '101010101', '249', 1, "
                               "'%5', 100)")
                    .arg(l.operacao, k, QLatin1String(id))
                    .arg(op)
                    .arg(QLatin1String(inicio)));
    };
    // Operation 3 of AB-1/24 starts before operation 2, so ordering by id and ordering by start
    // date give different sequences.
    operacao("AB-1/24", 1, "2023-12-20");
    operacao("AB-1/24", 2, "2024-01-15");
    operacao("AB-1/24", 3, "2024-01-05");
    operacao("AB-2/24", 1, "2024-02-01");
    operacao("AB-3/24", 1, "2024-01-10");

    // Every linked row hangs on operation 1 of AB-1/24. The header reads EXCLUSAO NULL and 0 as
    // live, -1 as excluded pending and 1 as exclusion sent.
    const auto ligado =
        [&](const QString &tabela, const QString &campo, const char *valor, const char *exclusao) {
            executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, %3, EXCLUSAO) VALUES "
                                   "('AB-1/24', 1, '%4', %5)")
                        .arg(tabela, k, campo, QLatin1String(valor), QLatin1String(exclusao)));
        };
    ligado(l.enquadramento, QStringLiteral("ID_ENQUADRAMENTO"), "101", "NULL");
    ligado(l.enquadramento, QStringLiteral("ID_ENQUADRAMENTO"), "102", "-1");
    ligado(l.enquadramento, QStringLiteral("ID_ENQUADRAMENTO"), "103", "1");
    ligado(l.operacaoDI, QStringLiteral("NR_DI"), "2400000011", "NULL");
    ligado(l.operacaoDI, QStringLiteral("NR_DI"), "2400000022", "-1");
    ligado(l.operacaoRE, QStringLiteral("NR_RE"), "240000000011", "0");
    ligado(l.operacaoRE, QStringLiteral("NR_RE"), "240000000022", "1");
    executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, DH_RETIF) VALUES "
                           "('AB-1/24', 2, '2024-02-01 10:00:00')")
                .arg(l.aditivoRetificacao, k));

    // The payment number is "N" followed by the payment key, e.g. P11 gives NP11. cancelado and
    // lote are SQL literals.
    const auto pagamento = [&](const char *id,
                               const char *pag,
                               const char *data,
                               const char *cancelado,
                               const char *lote) {
        executa(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, CANCELADO, ID_LOTE) VALUES "
                               "('%6', '%7', 'N%7', '%8', %9, %10)")
                    .arg(l.pagamento,
                         k,
                         l.chavePagamento,
                         l.numeroPagamento,
                         l.dataRegistroPagamento,
                         QLatin1String(id),
                         QLatin1String(pag),
                         QLatin1String(data),
                         QLatin1String(cancelado))
                    .arg(QLatin1String(lote)));
    };
    pagamento("AB-1/24", "P11", "2024-01-20", "NULL", "6");
    pagamento("AB-1/24", "P12", "2024-02-10", "1", "NULL");
    pagamento("AB-2/24", "P21", "2024-03-05", "NULL", "NULL");
    pagamento("AB-4/24", "P41", "2024-01-15", "NULL", "NULL");
    // The single payment row belongs to P11: operation 1, row 1, value 100.
    executa(QStringLiteral("INSERT INTO %1 (%2, %3, ID_OPERACAO, %4, %5) VALUES "
                           "('AB-1/24', 'P11', 1, 1, 100)")
                .arg(l.dadosPagamento,
                     k,
                     l.chavePagamento,
                     l.chaveLinhaPagamento,
                     l.valorLinhaPagamento));
}

void RegistrosRelatorio::instalaLayout(const QString &nome) const
{
    // The source is the build-time delivered folder. ASSERT_TRUE returns from this void function,
    // so nothing is written when the file cannot be opened.
    QFile f(QStringLiteral(PRAVENTUM_RELATORIOS_ENTREGUES "/") + nome + QStringLiteral(".json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << nome.toStdString();
    escreve(QStringLiteral("Relatórios/") + nome + QStringLiteral(".json"), f.readAll());
}

std::string nomeLado(const testing::TestParamInfo<bool> &info)
{
    // The names get the suffix RVS when the parameter (sale side) is true, RAS otherwise.
    return info.param ? "RVS" : "RAS";
}

LinhasRelatorio linhasDaConsulta(QSqlDatabase db, const QString &sql, const QVariantList &valores)
{
    LinhasRelatorio r;
    QSqlQuery q(db);
    // Forward-only, because the rows are read once, in order.
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        // On a failed prepare or exec the test is failed without aborting, and an empty result
        // goes back so the caller's checks still run.
        ADD_FAILURE() << q.lastError().text().toStdString() << "\n" << sql.toStdString();
        return r;
    }
    for (const QVariant &v : valores)
        q.addBindValue(v);
    if (!q.exec()) {
        ADD_FAILURE() << q.lastError().text().toStdString() << "\n" << sql.toStdString();
        return r;
    }
    // Field names are taken once from the record. Each row copies every column in the same order,
    // so linhas[i][j] belongs to campos[j].
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        r.campos << rec.fieldName(i);
    while (q.next()) {
        QVector<QVariant> linha;
        for (int i = 0; i < rec.count(); ++i)
            linha << q.value(i);
        r.linhas << linha;
    }
    return r;
}

std::shared_ptr<const Layout> layoutEntregue(const QString &nome)
{
    // Reads the same delivered file that instalaLayout copies, but straight from the delivered
    // folder.
    return std::make_shared<const Layout>(Layout::carrega(
        QStringLiteral(PRAVENTUM_RELATORIOS_ENTREGUES "/") + nome + QStringLiteral(".json")));
}

QStringList textosDe(const PaginasPreparadas &p, const QString &objeto)
{
    QStringList r;
    // Texts come page by page, and within a page in the order itensDe returns the items.
    for (const PaginaPreparada &pg : p.paginas)
        for (const ItemPreparado *i : pg.itensDe(objeto))
            r << i->texto();
    return r;
}

std::optional<QStringList> paginasDoPdf(const PaginasPreparadas &p, const QString &caminho)
{
    // findExecutable searches PATH; an empty result means the tool is absent.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty()) {
        // A set-up package: without it the check cannot be made, which is a failure.
        ADD_FAILURE() << "pdftotext (poppler-utils) not installed";
        return std::nullopt;
    }
    // The PDF is written first; "-" as the last argument sends pdftotext's text to standard
    // output.
    exportaPdf(p, caminho);
    QProcess processo;
    processo.start(pdftotext,
                   {QStringLiteral("-layout"),
                    QStringLiteral("-enc"),
                    QStringLiteral("UTF-8"),
                    caminho,
                    QStringLiteral("-")});
    // The wait and exit checks fail the test without stopping it, so whatever output arrived is
    // still returned.
    EXPECT_TRUE(processo.waitForFinished(60000));
    EXPECT_EQ(processo.exitCode(), 0) << processo.readAllStandardError().toStdString();
    // pdftotext ends each page with a form feed. SkipEmptyParts drops the empty piece after the
    // last one, so n pages give n strings. A page with no text at all is dropped too.
    return QString::fromUtf8(processo.readAllStandardOutput()).split(u'\f', Qt::SkipEmptyParts);
}

bool salvaPaginaPng(const PaginaPreparada &pagina, const QString &caminho)
{
    // 150 dots per inch over 25.4 mm per inch is about 5.906 pixels per millimetre. A 210×297 mm
    // page gives 1240×1753 pixels, truncated by int().
    const double pontosPorMm = 150 / 25.4;
    QImage imagem(QSize(int(pagina.tamanho.width() * pontosPorMm),
                        int(pagina.tamanho.height() * pontosPorMm)),
                  QImage::Format_RGB32);
    // Format_RGB32 starts uninitialised, so the page is drawn on white.
    imagem.fill(Qt::white);
    {
        // The painter lives in its own scope so painting has ended before the image is saved.
        QPainter pintor(&imagem);
        desenhaPagina(pintor, pagina, QRectF(QPointF(0, 0), QSizeF(imagem.size())));
    }
    return imagem.save(caminho);
}

namespace {

// Null gives empty text and dates go through DataTexto. Other values are trimmed, so blank-padded
// columns compare without their blanks.
QString texto(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return DataTexto(v.toDate());
    return v.toString().trimmed();
}

} // namespace

QStringList coluna(const LinhasRelatorio &l, const QString &campo)
{
    // A single column goes through colunas, so its rows carry no "|".
    return colunas(l, {campo});
}

QStringList colunas(const LinhasRelatorio &l, const QStringList &campos)
{
    QList<int> indices;
    for (const QString &c : campos) {
        // A missing column fails the test but keeps index -1, and every row gets empty text in
        // that place. For example, {"ID","X"} with no X gives "AB-1/24|".
        const int i = int(l.campos.indexOf(c));
        EXPECT_GE(i, 0) << "no column " << c.toStdString() << " in "
                        << l.campos.join(u',').toStdString();
        indices << i;
    }
    QStringList r;
    for (const QVector<QVariant> &linha : l.linhas) {
        QStringList t;
        for (int i : std::as_const(indices))
            t << (i < 0 ? QString() : texto(linha.value(i)));
        r << t.join(u'|');
    }
    return r;
}
