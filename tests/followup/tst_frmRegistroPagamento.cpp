// The payment (invoicing) registration forms of both sides, offscreen: launcher, locked and
// loaded states, the list (columns, titles, masks, red rows, refusals), the Insert key's
// protocol as a table of cases, "&Salvar" (every row validated first, then one transaction) and
// "&Registrar" refusing a numbered row and reaching the portal call.

#include "followup/registro/uRAS_RP_Registro.h"
#include "followup/registro/uRVS_RF_Registro.h"

#include "acquisition/uDM2.h"
#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "batches/nucleo/AcompanhamentoLote.h"
#include "batches/nucleo/RegistroPagamento.h"
#include "platform/Ambiente.h"
#include "platform/Erros.h"
#include "sales/uDM3.h"
#include "tests/followup/TesteRegistro.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using R = Mensagens::Resposta;

struct Lado
{
    const char *nome;
    const LadoLote *lado;
    const char *chave; // the launcher's key (the form class)
    const char *item;  // the menu's item
};
void PrintTo(const Lado &l, std::ostream *os)
{
    *os << l.nome;
}

const Lado kRAS{"RAS", &ladoRAS(), "TfrmRAS_RP_Registro", "RAS_RPRegistrodeRP1"};
const Lado kRVS{"RVS", &ladoRVS(), "TfrmRVS_RF_Registro", "RegistrodeRF1"};

// Record R1 of the side (registered as "2401234567") with four payments: P1 without batch nor
// number; P2 numbered "240000000002" in batch 5 (protocol "P-5"); P3 cancelled, its ID_LOTE 99
// naming no batch row; P4 in batch 7 (no protocol, no status) and without payment rows. R2 has
// no payment; R3's P9 holds the number "240000000077".
class BaseRegistroPagamento : public TesteRegistro<FormRegistroPagamento>
{
protected:
    virtual const Lado &lado() const = 0;
    const LadoLote &l() const { return *lado().lado; }
    QString sql(QString s) const
    {
        return s.replace(QLatin1String("{reg}"), l().registro)
            .replace(QLatin1String("{chave}"), l().chave)
            .replace(QLatin1String("{pag}"), l().pagamento)
            .replace(QLatin1String("{cpag}"), l().chavePagamento)
            .replace(QLatin1String("{nr}"), l().numeroPagamento)
            .replace(QLatin1String("{dt}"), l().dataRegistroPagamento)
            .replace(QLatin1String("{dados}"), l().dadosPagamento)
            .replace(QLatin1String("{linha}"), l().chaveLinhaPagamento)
            .replace(QLatin1String("{lote}"), l().lote)
            .replace(QLatin1String("{nrreg}"), l().numero);
    }

    void SetUp() override
    {
        TesteRegistro::SetUp();
        sessao().sUsuario = QStringLiteral("OPERADOR");
        sessao().sHostLogon = QStringLiteral("http://127.0.0.1:9");
        for (const char *s : {
                 "INSERT INTO MOEDA (ID_MOEDA, DESCRICAO, SIMBOLO) VALUES ('220', 'DOLAR', 'US$ ')",
                 "INSERT INTO {reg} ({chave}, REFERENCIA, VR_TOTAL, ID_MOEDA, {nrreg}) VALUES "
                 "('R1', 'CLIENTE 9', 1234.5, '220', '2401234567')",
                 "INSERT INTO {reg} ({chave}, REFERENCIA) VALUES ('R2', 'SEM PAGAMENTO')",
                 "INSERT INTO {reg} ({chave}, REFERENCIA, {nrreg}) VALUES ('R3', 'OUTRO', "
                 "'2409999999')",
                 "INSERT INTO {lote} (ID_LOTE, PROTOCOLO) VALUES (5, 'P-5')",
                 "INSERT INTO {lote} (ID_LOTE) VALUES (7)",
                 "INSERT INTO {pag} ({chave}, {cpag}, DOCUMENTO, {nr}, ID_LOTE, CANCELADO) VALUES "
                 "('R1', 'P1', 'D-P1', NULL, NULL, NULL)",
                 "INSERT INTO {pag} ({chave}, {cpag}, DOCUMENTO, {nr}, ID_LOTE, CANCELADO) VALUES "
                 "('R1', 'P2', 'D-P2', '240000000002', 5, NULL)",
                 "INSERT INTO {pag} ({chave}, {cpag}, DOCUMENTO, {nr}, ID_LOTE, CANCELADO) VALUES "
                 "('R1', 'P3', 'D-P3', NULL, 99, 1)",
                 "INSERT INTO {pag} ({chave}, {cpag}, DOCUMENTO, {nr}, ID_LOTE, CANCELADO) VALUES "
                 "('R1', 'P4', 'D-P4', NULL, 7, NULL)",
                 "INSERT INTO {pag} ({chave}, {cpag}, DOCUMENTO, {nr}) VALUES ('R3', 'P9', 'D-P9', "
                 "'240000000077')",
             })
            executa(sql(QString::fromUtf8(s)));
        for (const char *p : {"R1', 'P1", "R1', 'P2", "R1', 'P3", "R3', 'P9"})
            executa(
                sql(QStringLiteral("INSERT INTO {dados} ({chave}, {cpag}, ID_OPERACAO, {linha}) "
                                   "VALUES ('%1', 1, 1)")
                        .arg(QLatin1String(p))));
    }

    FormRegistroPagamento *abre()
    {
        registraFormsLotes();
        auto *f = qobject_cast<FormRegistroPagamento *>(lancaForm(QLatin1String(lado().chave)));
        EXPECT_TRUE(f);
        return f;
    }
    FormRegistroPagamento *carregado(const QString &ref = QStringLiteral("R1"))
    {
        FormRegistroPagamento *f = abre();
        if (!f)
            return nullptr;
        auto *ed = campo<QLineEdit>(f, QStringLiteral("edID_") + l().sigla);
        ed->setText(ref);
        QTest::keyClick(ed, Qt::Key_Return);
        return f;
    }
    QTableView *grade(QWidget *f) const
    {
        return campo<QTableView>(f, QStringLiteral("dbg") + l().siglaPagamento);
    }
    static QPushButton *botao(QWidget *f, const char *nome)
    {
        return campo<QPushButton>(f, QLatin1String(nome));
    }
    QModelIndex celula(FormRegistroPagamento *f, int linha, const QString &coluna) const
    {
        return grade(f)->model()->index(linha, f->pagamentos().indiceCampo(coluna));
    }
    // Types a number and a date into a row as the list takes them.
    void digita(FormRegistroPagamento *f, int linha, const char *numero, const char *data) const
    {
        ASSERT_TRUE(grade(f)->model()->setData(celula(f, linha, l().numeroPagamento),
                                               QLatin1String(numero)));
        ASSERT_TRUE(grade(f)->model()->setData(celula(f, linha, l().dataRegistroPagamento),
                                               QLatin1String(data)));
    }
    static QStringList habilitados(QWidget *f)
    {
        return habilitadosDe<QLineEdit, QPushButton, QTableView>(f);
    }
    // "<ID_RP>=<NR_RP>/<DATA_RP>/<ID_LOTE>" for the payments of R1.
    QStringList pagamentosGravados() const
    {
        QStringList r;
        QSqlQuery q(banco());
        EXPECT_TRUE(q.exec(sql(QStringLiteral("SELECT {cpag}, {nr}, {dt}, ID_LOTE FROM {pag} WHERE "
                                              "{chave} = 'R1' ORDER BY {cpag}"))));
        while (q.next())
            r << QStringLiteral("%1=%2/%3/%4")
                     .arg(q.value(0).toString().trimmed(),
                          q.value(1).toString().trimmed(),
                          q.value(2).toDate().toString(QStringLiteral("dd/MM/yyyy")),
                          q.value(3).isNull() ? QStringLiteral("-") : q.value(3).toString());
        return r;
    }
    // "<ID_LOTE>:<PROTOCOLO>:<STATUS>:<DATA_PROCESSAMENTO>" ("-" for null, "hoje" for today).
    QStringList lotes() const
    {
        QStringList r;
        QSqlQuery q(banco());
        EXPECT_TRUE(q.exec(sql(QStringLiteral("SELECT ID_LOTE, PROTOCOLO, STATUS, "
                                              "DATA_PROCESSAMENTO FROM {lote} ORDER BY ID_LOTE"))));
        const auto t = [](const QVariant &v) {
            return v.isNull() ? QStringLiteral("-") : v.toString().trimmed();
        };
        while (q.next())
            r << QStringLiteral("%1:%2:%3:%4")
                     .arg(q.value(0).toString(),
                          t(q.value(1)),
                          t(q.value(2)),
                          q.value(3).isNull()                           ? QStringLiteral("-")
                          : q.value(3).toDate() == QDate::currentDate() ? QStringLiteral("hoje")
                                                                        : q.value(3).toString());
        return r;
    }
};

class RegistroPagamento : public BaseRegistroPagamento, public testing::WithParamInterface<Lado>
{
protected:
    const Lado &lado() const override { return GetParam(); }
};

// Each menu item opens the side's form through the launcher, once: launched again it comes
// forward. It opens locked, with its captions and the tab order of the screen.
TEST_P(RegistroPagamento, abrePeloLancadorTravado)
{
    const QString chave = QLatin1String(GetParam().chave);
    EXPECT_EQ(QString::fromLatin1(itemMenu(QLatin1String(GetParam().item))->abre), chave);
    FormRegistroPagamento *f = abre();
    ASSERT_TRUE(f);
    EXPECT_EQ(QString(f->metaObject()->className()), chave);
    EXPECT_EQ(f->objectName(), chave.mid(1));
    const QString s = l().sigla;
    const QString p = l().siglaPagamento;
    EXPECT_EQ(f->windowTitle(), QStringLiteral(" Registro de ") + p);
    EXPECT_EQ(lancaForm(chave), f);
    EXPECT_EQ(
        habilitados(f),
        QStringList({QStringLiteral("btnPesquisa_") + s, "btnSair", QStringLiteral("edID_") + s}));
    EXPECT_EQ(botao(f, "btnRegistrar")->toolTip(),
              QStringLiteral("Registrar ") + p +
                  QStringLiteral(" automaticamente via preenchimento no site"));
    EXPECT_EQ(botao(f, "btnSalvar")->text(), "&Salvar");
    EXPECT_EQ(botao(f, "btnSair")->text(), "Sai&r");
    EXPECT_EQ(campo<QLabel>(f, QStringLiteral("lb") + p)->text(),
              p + QStringLiteral("'s Cadastrados Neste ") + s + ':');
    EXPECT_EQ(campo<QLabel>(f, "lbLegenda")->text(),
              p + QStringLiteral("'s em Vermelho: Cancelados"));
    EXPECT_EQ(campo<QLabel>(f, "lbInsert")->text(), "<INSERT> - Inserir Protocolo");
    EXPECT_EQ(grade(f)->toolTip(),
              QStringLiteral("Selecione o ") + p + QStringLiteral(" Desejado"));

    QStringList tab;
    QWidget *inicio = campo<QLineEdit>(f, QStringLiteral("edID_") + s);
    for (QWidget *w = inicio->nextInFocusChain(); w && w != inicio && tab.size() < 6;
         w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && !w->objectName().startsWith(QLatin1String("qt_")))
            tab << w->objectName();
    EXPECT_EQ(tab,
              QStringList({QStringLiteral("dbg") + p, "btnRegistrar", "btnSalvar", "btnSair"}));
    botao(f, "btnSair")->click();
    EXPECT_FALSE(f->isVisible());
}

// A load lists the record's payments in key order with the shown columns and titles, the
// number with its slash, the cancelled row red; "&Registrar" follows the current row from the
// load on (on both sides).
TEST_P(RegistroPagamento, listaDePagamentosERegistrarSegueALinha)
{
    FormRegistroPagamento *f = carregado();
    ASSERT_TRUE(f);
    ASSERT_EQ(f->pagamentos().recordCount(), 4);
    EXPECT_EQ(campo<QLineEdit>(f, "dbeReferencia")->text(), "CLIENTE 9");
    EXPECT_EQ(campo<QLineEdit>(f, "dbeVR_Total")->text(), "1.234,50");
    EXPECT_EQ(campo<QLabel>(f, "lbVR_Total")->text(), "Valor Total: US$");
    QStringList titulos;
    QAbstractItemModel *m = grade(f)->model();
    for (int c = 0; c < m->columnCount(); ++c)
        if (!grade(f)->isColumnHidden(c))
            titulos << m->headerData(c, Qt::Horizontal).toString();
    const QString p = l().siglaPagamento;
    QStringList esperados{QStringLiteral("Referência ") + p,
                          l().venda ? "Docto.Faturamento" : "Docto. Pagamento",
                          l().venda ? "Data Faturamento" : "Data Pagamento",
                          QStringLiteral("Nº Reg. ") + p,
                          QStringLiteral("Data Reg. ") + p};
    if (l().venda)
        esperados << "ID Externo";
    EXPECT_EQ(titulos, esperados);
    EXPECT_EQ(celula(f, 1, l().numeroPagamento).data().toString(), "24/0000000002");
    EXPECT_EQ(celula(f, 2, "DOCUMENTO").data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_NE(celula(f, 0, "DOCUMENTO").data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));

    EXPECT_TRUE(botao(f, "btnRegistrar")->isEnabled());
    grade(f)->setCurrentIndex(celula(f, 1, "DOCUMENTO"));
    EXPECT_FALSE(botao(f, "btnRegistrar")->isEnabled());
    grade(f)->setCurrentIndex(celula(f, 3, "DOCUMENTO"));
    EXPECT_TRUE(botao(f, "btnRegistrar")->isEnabled());
    EXPECT_FALSE(campo<QLineEdit>(f, "dbeReferencia")->isEnabled());
    EXPECT_TRUE(roteiro.vistas.isEmpty()) << roteiro.textos().join('\n').toStdString();
    // Locked, the total still reads in the text colour: its darkest pixels are dark, not the
    // grey of a disabled box.
    auto *total = campo<QLineEdit>(f, "dbeVR_Total");
    total->setEnabled(false);
    const QImage imagem = total->grab().toImage();
    int maisEscuro = 255;
    for (int y = 4; y < imagem.height() - 4; ++y) // inside the frame: the text only
        for (int x = 4; x < imagem.width() - 4; ++x)
            maisEscuro = std::min(maisEscuro, qGray(imagem.pixel(x, y)));
    EXPECT_LT(maisEscuro, 100);
}

// Only the number and the date take typing: keys, documents and dates paid are changed in the
// editors. No key adds or deletes a row; Enter goes to the number.
TEST_P(RegistroPagamento, listaRecusaOutrasColunasInclusaoEExclusao)
{
    FormRegistroPagamento *f = carregado();
    ASSERT_TRUE(f);
    QAbstractItemModel *m = grade(f)->model();
    for (const QString &c : {l().chavePagamento, QStringLiteral("DOCUMENTO"), l().dataPagamento}) {
        EXPECT_FALSE(m->flags(celula(f, 0, c)) & Qt::ItemIsEditable) << c.toStdString();
        EXPECT_FALSE(m->setData(celula(f, 0, c), QStringLiteral("X"))) << c.toStdString();
    }
    EXPECT_FALSE(m->setData(celula(f, 0, l().numeroPagamento), QStringLiteral("AB/12")));
    EXPECT_FALSE(f->modificado());
    ASSERT_TRUE(m->setData(celula(f, 0, l().numeroPagamento), QStringLiteral("24/0000000011")));
    EXPECT_EQ(f->pagamentos().valorEm(0, f->pagamentos().indiceCampo(l().numeroPagamento)),
              QVariant(QStringLiteral("240000000011")));
    EXPECT_TRUE(f->modificado());

    grade(f)->setFocus();
    grade(f)->setCurrentIndex(celula(f, 3, "DOCUMENTO"));
    QTest::keyClick(grade(f), Qt::Key_Down);
    QTest::keyClick(grade(f), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(f->pagamentos().recordCount(), 4);
    QTest::keyClick(grade(f), Qt::Key_Return);
    EXPECT_EQ(grade(f)->currentIndex(), celula(f, 3, l().numeroPagamento));
}

// The number and its date typed as a user types them: keys into the list, Tab and Enter to go
// on. Tab leaves a number left unfinished, which is refused with a message naming the column
// (the cell keeps what it held), so that the date typed next goes to the date; a stored number
// edited and left unfinished by a click elsewhere stays as it was, with the same message.
TEST_P(RegistroPagamento, tabEEnterDeixamACelulaENumeroIncompletoRecusado)
{
    FormRegistroPagamento *f = carregado();
    ASSERT_TRUE(f);
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    QTableView *g = grade(f);
    const QString nr = l().numeroPagamento;
    const QString dt = l().dataRegistroPagamento;
    const int cNr = f->pagamentos().indiceCampo(nr);
    const int cDt = f->pagamentos().indiceCampo(dt);
    const QString aviso = QStringLiteral("O valor digitado em \"Nº Reg. ") + l().siglaPagamento +
                          QStringLiteral("\" (26/12) está incompleto ou não é válido e não foi "
                                         "aceito.\rDigite o valor completo ou apague-o.");
    // Each key goes where the focus is, as the keyboard sends it: the first one opens the cell.
    const auto tecla = [](const char *teclas) {
        for (const char *c = teclas; *c; ++c)
            QTest::keyClick(QApplication::focusWidget(), *c);
    };
    g->setFocus();
    g->setCurrentIndex(celula(f, 0, nr));
    tecla("2612");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::qWait(20);
    EXPECT_EQ(g->currentIndex(), celula(f, 0, dt));
    ASSERT_EQ(roteiro.vistas.size(), 1) << roteiro.textos().join('\n').toStdString();
    EXPECT_EQ(roteiro.vistas[0].tipo, "aviso");
    EXPECT_EQ(roteiro.vistas[0].texto, aviso);
    EXPECT_TRUE(f->pagamentos().valorEm(0, cNr).isNull());
    // The date goes to the date, Enter leaves it.
    tecla("14122026");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::qWait(20);
    EXPECT_EQ(f->pagamentos().valorEm(0, cDt).toDate(), QDate(2026, 12, 14));
    EXPECT_TRUE(f->pagamentos().valorEm(0, cNr).isNull());

    // A whole number, Enter: kept, and on to the date.
    roteiro.vistas.clear();
    g->setFocus();
    g->setCurrentIndex(celula(f, 3, nr));
    tecla("261234567890");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    QTest::qWait(20);
    EXPECT_EQ(f->pagamentos().valorEm(3, cNr).toString(), "261234567890");
    EXPECT_EQ(g->currentIndex(), celula(f, 3, dt));
    EXPECT_TRUE(roteiro.vistas.isEmpty()) << roteiro.textos().join('\n').toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

    // A stored number edited, left unfinished, and a click on the reference box.
    g->setFocus();
    g->setCurrentIndex(celula(f, 1, nr));
    QTest::keyClick(g, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "2612");
    campo<QPushButton>(f, QStringLiteral("btnSalvar"))->setFocus();
    QTest::qWait(20);
    EXPECT_EQ(f->pagamentos().valorEm(1, cNr).toString(), "240000000002");
    ASSERT_EQ(roteiro.vistas.size(), 1) << roteiro.textos().join('\n').toStdString();
    EXPECT_EQ(roteiro.vistas[0].texto, aviso);
}

// The Insert key's protocol, one case a row: the batch rows and the payment links each leaves.
struct CasoProtocolo
{
    const char *nome;
    const char *referencia;
    int linha;
    QVariant resposta;      // invalid: cancelled
    const char *lotes;      // every batch row afterwards
    const char *pagamentos; // R1's payments afterwards
};
void PrintTo(const CasoProtocolo &c, std::ostream *os)
{
    *os << c.nome;
}

const char *const kLotesAntes = "5:P-5:-:-|7:-:-:-";
const char *const kPagamentosAntes = "P1=//-|P2=240000000002//5|P3=//99|P4=//7";

// clang-format off
const CasoProtocolo kCasosProtocolo[] = {
    {"SemLoteNemNumero", "R1", 0, QStringLiteral(" ab0000000001 "), "5:P-5:-:-|7:-:-:-|8:AB0000000001:EP:hoje", "P1=//8|P2=240000000002//5|P3=//99|P4=//7"},
    {"LotePerdido",      "R1", 2, QStringLiteral("XP0000000003"), "5:P-5:-:-|7:-:-:-|8:XP0000000003:EP:hoje",  "P1=//-|P2=240000000002//5|P3=//8|P4=//7"},
    {"ComNumero",        "R1", 1, QStringLiteral("yp0000000002"), "5:YP0000000002:-:-|7:-:-:-",                kPagamentosAntes},
    {"LoteSemStatus",    "R1", 3, QStringLiteral("zp0000000004"), "5:P-5:-:-|7:ZP0000000004:EP:-",             kPagamentosAntes},
    {"RespostaVazia",    "R1", 0, QStringLiteral("   "),    kLotesAntes,                        kPagamentosAntes},
    {"Cancelada",        "R1", 0, QVariant(),               kLotesAntes,                        kPagamentosAntes},
    {"ListaVazia",       "R2", -1, QVariant(),              kLotesAntes,                        kPagamentosAntes},
};
// clang-format on

class ProtocoloPagamento : public BaseRegistroPagamento,
                           public testing::WithParamInterface<std::tuple<Lado, CasoProtocolo>>
{
protected:
    const Lado &lado() const override { return std::get<0>(GetParam()); }
};

TEST_P(ProtocoloPagamento, insertGravaOProtocoloDoLote)
{
    const CasoProtocolo &caso = std::get<1>(GetParam());
    FormRegistroPagamento *f = carregado(QLatin1String(caso.referencia));
    ASSERT_TRUE(f);
    grade(f)->setFocus();
    if (caso.linha >= 0)
        grade(f)->setCurrentIndex(celula(f, caso.linha, "DOCUMENTO"));
    roteiro.respostas << caso.resposta;
    QTest::keyClick(grade(f), Qt::Key_Insert);
    if (caso.linha >= 0) {
        ASSERT_EQ(roteiro.vistas.size(), 1);
        EXPECT_EQ(roteiro.vistas[0].tipo, "entrada");
        EXPECT_EQ(roteiro.vistas[0].texto,
                  QStringLiteral("Informe o Protocolo do ") + l().siglaPagamento + ':');
    } else {
        EXPECT_TRUE(roteiro.vistas.isEmpty());
        roteiro.respostas.clear();
    }
    EXPECT_EQ(lotes().join('|'), QLatin1String(caso.lotes));
    EXPECT_EQ(pagamentosGravados().join('|'), QLatin1String(caso.pagamentos));
    EXPECT_EQ(f->pagamentos().recordCount(), caso.linha >= 0 ? 4 : 0);
    EXPECT_FALSE(f->modificado());
}

INSTANTIATE_TEST_SUITE_P(Casos,
                         ProtocoloPagamento,
                         testing::Combine(testing::Values(kRAS, kRVS),
                                          testing::ValuesIn(kCasosProtocolo)),
                         [](const auto &i) {
                             return std::string(std::get<0>(i.param).nome) + "_" +
                                    std::get<1>(i.param).nome;
                         });

// A batch sent outside the program with several payments: its protocol typed for each of them
// (the Insert key on each row) gives one batch row, which each payment joins, so that the
// protocol form lists the batch once; once every number of the batch is typed and saved, the
// batch is no longer listed to be queried.
TEST_P(RegistroPagamento, protocoloDeVariosPagamentosUmaLinhaDeLote)
{
    FormRegistroPagamento *f = carregado();
    ASSERT_TRUE(f);
    const auto insere = [&](int linha, const char *protocolo) {
        grade(f)->setFocus();
        grade(f)->setCurrentIndex(celula(f, linha, "DOCUMENTO"));
        roteiro.respostas << QString::fromLatin1(protocolo);
        QTest::keyClick(grade(f), Qt::Key_Insert);
    };
    insere(0, "ab0000000001");
    insere(2, " AB0000000001");
    insere(0, "AB0000000001"); // again: stays
    EXPECT_EQ(roteiro.vistas.size(), 3) << roteiro.textos().join('\n').toStdString();
    EXPECT_EQ(lotes().join('|'), "5:P-5:-:-|7:-:-:-|8:AB0000000001:EP:hoje");
    EXPECT_EQ(pagamentosGravados().join('|'), "P1=//8|P2=240000000002//5|P3=//8|P4=//7");
    // The list's hidden batch column follows, without counting as typing.
    const int cLote = f->pagamentos().indiceCampo("ID_LOTE");
    EXPECT_EQ(f->pagamentos().valorEm(0, cLote).toInt(), 8);
    EXPECT_EQ(f->pagamentos().valorEm(2, cLote).toInt(), 8);
    EXPECT_FALSE(f->modificado());

    const DefinicaoAcompanhamento &protocolos = definicaoAcompanhamento(
        l().venda ? MembroAcompanhamento::ProtocoloRF : MembroAcompanhamento::ProtocoloRP);
    const auto listados = [&] {
        QStringList r;
        for (const LinhaAcompanhamento &a : listaAcompanhamento(banco(), protocolos))
            r << QString::number(a.idLote) + ':' + a.protocolo;
        return r;
    };
    EXPECT_EQ(listados(), QStringList({"8:AB0000000001"}));

    // One number typed: the batch still waits for the other.
    digita(f, 0, "24/0000000011", "01/02/2024");
    ASSERT_TRUE(f->salvar());
    EXPECT_EQ(listados(), QStringList({"8:AB0000000001"}));
    digita(f, 2, "24/0000000013", "03/02/2024");
    ASSERT_TRUE(f->salvar());
    EXPECT_TRUE(listados().isEmpty()) << listados().join(' ').toStdString();
}

// Below the form, one case a row: the batch row a typed protocol takes for a payment when a
// batch row already holds it. A payment without a batch, or alone in a row typed for it, joins
// the payment batch that holds the protocol (a file of payments, or payments tied to it), and the
// row typed for it alone goes (nothing could close it in the protocol list any more); a row
// of the protocol that no payment holds and that went out in no file of payments is not taken;
// a payment in a file of payments keeps its batch, which takes the protocol.
struct CasoLoteDoProtocolo
{
    const char *nome;
    const char *registro;
    const char *pagamento;
    const char *protocolo;
    int lote;          // the payment's batch afterwards
    const char *linha; // that batch row afterwards: "<PROTOCOLO>:<STATUS>"
    int linhasLote;    // batch rows afterwards
};
void PrintTo(const CasoLoteDoProtocolo &c, std::ostream *os)
{
    *os << c.nome;
}

// clang-format off
const CasoLoteDoProtocolo kCasosLoteDoProtocolo[] = {
    {"SemLoteEntraNoArquivo",  "R1", "P1", "cd0000000020", 20, "CD0000000020:EP", 6},
    {"LotePerdidoEntraNoTipado", "R1", "P3", "ef0000000022", 22, "EF0000000022:EP", 6},
    {"SoNoSeuEntraNoDoProtocolo", "R1", "P4", "CD0000000020", 20, "CD0000000020:EP", 5},
    {"ComNumeroEntra", "R1", "P2", "EF0000000022", 22, "EF0000000022:EP", 5},
    {"LinhaSemPagamentoNaoServe", "R1", "P1", "GH0000000021", 24, "GH0000000021:EP", 7},
    {"ArquivoDePagamentosFica", "R3", "P9", "CD0000000020", 23, "CD0000000020:-", 6},
};
// clang-format on

class LoteDoProtocolo : public BaseRegistroPagamento,
                        public testing::WithParamInterface<std::tuple<Lado, CasoLoteDoProtocolo>>
{
protected:
    const Lado &lado() const override { return std::get<0>(GetParam()); }
};

TEST_P(LoteDoProtocolo, pagamentoEntraNaLinhaDoProtocolo)
{
    const CasoLoteDoProtocolo &caso = std::get<1>(GetParam());
    const QString nomeLote = l().estadoPagamento.loteRegistro.nomeLote;
    // 20: a file of payments with its protocol, no payment tied to it; 21: a row of a protocol
    // that nothing holds; 22: a row typed for R3's P8; 23: the file R3's P9 went out in, no
    // protocol yet.
    executa(sql(QStringLiteral("INSERT INTO {lote} (ID_LOTE, PROTOCOLO, STATUS, %1) VALUES "
                               "(20, 'CD0000000020', 'EP', 'ARQ20.ZIP')")
                    .arg(nomeLote)));
    executa(
        sql(QStringLiteral("INSERT INTO {lote} (ID_LOTE, PROTOCOLO) VALUES (21, 'GH0000000021')")));
    executa(sql(QStringLiteral("INSERT INTO {lote} (ID_LOTE, PROTOCOLO, STATUS) VALUES "
                               "(22, 'EF0000000022', 'EP')")));
    executa(sql(
        QStringLiteral("INSERT INTO {lote} (ID_LOTE, %1) VALUES (23, 'ARQ23.ZIP')").arg(nomeLote)));
    executa(sql(QStringLiteral("INSERT INTO {pag} ({chave}, {cpag}, DOCUMENTO, ID_LOTE) VALUES "
                               "('R3', 'P8', 'D-P8', 22)")));
    executa(sql(QStringLiteral("UPDATE {pag} SET ID_LOTE = 23 WHERE {chave} = 'R3' AND {cpag} = "
                               "'P9'")));

    const ProtocoloGravado g = gravaProtocoloPagamento(banco(),
                                                       l(),
                                                       QLatin1String(caso.registro),
                                                       QLatin1String(caso.pagamento),
                                                       QLatin1String(caso.protocolo));
    EXPECT_EQ(g.idLote, caso.lote);
    EXPECT_EQ(linhasDe(sql(QStringLiteral("SELECT ID_LOTE FROM {pag} WHERE {chave} = '%1' AND "
                                          "{cpag} = '%2'")
                               .arg(QLatin1String(caso.registro), QLatin1String(caso.pagamento)))),
              QStringList({QString::number(caso.lote)}));
    EXPECT_EQ(linhasDe(sql(QStringLiteral("SELECT PROTOCOLO, STATUS FROM {lote} WHERE ID_LOTE = %1")
                               .arg(caso.lote))),
              QStringList({QString::fromLatin1(caso.linha).replace(':', '|')}));
    EXPECT_EQ(linhasDe(sql(QStringLiteral("SELECT COUNT(*) FROM {lote}"))),
              QStringList({QString::number(caso.linhasLote)}));
}

INSTANTIATE_TEST_SUITE_P(Casos,
                         LoteDoProtocolo,
                         testing::Combine(testing::Values(kRAS, kRVS),
                                          testing::ValuesIn(kCasosLoteDoProtocolo)),
                         [](const auto &i) {
                             return std::string(std::get<0>(i.param).nome) + "_" +
                                    std::get<1>(i.param).nome;
                         });

// A protocol that is not two letters and ten digits is refused naming it; nothing is written.
TEST_P(RegistroPagamento, protocoloForaDoFormatoERecusado)
{
    for (const char *protocolo : {"xx", "AB-000000001", "A10000000001", "AB00000000012"}) {
        SCOPED_TRACE(protocolo);
        roteiro.vistas.clear();
        FormRegistroPagamento *f = carregado();
        ASSERT_TRUE(f);
        grade(f)->setFocus();
        grade(f)->setCurrentIndex(celula(f, 0, "DOCUMENTO"));
        roteiro.respostas << QString::fromLatin1(protocolo);
        QTest::keyClick(grade(f), Qt::Key_Insert);
        ASSERT_EQ(roteiro.vistas.size(), 2);
        EXPECT_EQ(roteiro.vistas[1].tipo, "aviso");
        EXPECT_TRUE(roteiro.vistas[1].texto.startsWith(QStringLiteral("Protocolo inválido: \"") +
                                                       QLatin1String(protocolo) + '"'))
            << roteiro.vistas[1].texto.toStdString();
        EXPECT_EQ(lotes().join('|'), QLatin1String(kLotesAntes));
        EXPECT_EQ(pagamentosGravados().join('|'), QLatin1String(kPagamentosAntes));
        EXPECT_THROW(gravaProtocoloPagamento(banco(), l(), "R1", "P1", QLatin1String(protocolo)),
                     Erro);
    }
}

// A number typed that does not fill the mask is refused naming the payment, in the list and
// below it; nothing is written. A stored number the registry gave shorter is kept as it is.
TEST_P(RegistroPagamento, numeroIncompletoERecusado)
{
    executa(sql(QStringLiteral("UPDATE {pag} SET {nr} = '42' WHERE {chave} = 'R1' AND {cpag} = "
                               "'P4'")));
    FormRegistroPagamento *f = carregado();
    ASSERT_TRUE(f);
    digita(f, 0, "24/0000000011", "01/02/2024");
    digita(f, 2, "24/12345", "03/02/2024");
    EXPECT_FALSE(f->salvar());
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, "aviso");
    EXPECT_EQ(roteiro.vistas[0].texto,
              QStringLiteral("Nº Reg. %1 P3 incompleto: \"2412345\" (o número tem 12 dígitos).")
                  .arg(l().siglaPagamento));
    EXPECT_EQ(grade(f)->currentIndex().row(), 2);
    const QString antes = kPagamentosAntes;
    EXPECT_EQ(pagamentosGravados().join('|'),
              QString(antes).replace(QStringLiteral("P4=//7"), QStringLiteral("P4=42//7")));
    EXPECT_TRUE(status.isEmpty());

    for (const char *numero : {"2412345", "2412345678901", "24123456789A"}) {
        SCOPED_TRACE(numero);
        EXPECT_THROW(gravaNumerosPagamento(
                         banco(), l(), "R1", {{"P1", QLatin1String(numero), QDate(2024, 2, 1)}}),
                     Erro);
    }
    // The stored short number goes back as it is.
    gravaNumerosPagamento(banco(), l(), "R1", {{"P4", "42", QDate(2024, 2, 4)}});
    EXPECT_EQ(pagamentosGravados().value(3), "P4=42/04/02/2024/7");
}

// Three rows typed where the second's number is held by another record's payment: the save
// stops there, that number is cleared on screen with the warning, and nothing is written, not
// even the first row. Saved again, every row goes in one transaction.
TEST_P(RegistroPagamento, salvarParaNaPrimeiraLinhaRecusadaSemGravarNada)
{
    FormRegistroPagamento *f = carregado();
    ASSERT_TRUE(f);
    digita(f, 0, "24/0000000011", "01/02/2024");
    digita(f, 1, "24/0000000077", "02/02/2024");
    digita(f, 2, "24/0000000013", "03/02/2024");
    grade(f)->setCurrentIndex(celula(f, 3, "DOCUMENTO"));
    EXPECT_FALSE(f->salvar());
    EXPECT_EQ(pagamentosGravados().join('|'), QLatin1String(kPagamentosAntes));
    EXPECT_EQ(grade(f)->currentIndex().row(), 1);
    EXPECT_EQ(celula(f, 1, l().numeroPagamento).data().toString(), "");
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, "aviso");
    EXPECT_EQ(roteiro.vistas[0].texto,
              QStringLiteral("Número de Registro 24/0000000077\rjá utilizado no ") + l().sigla +
                  QStringLiteral(" R3\rref. Operação 1"));
    EXPECT_TRUE(status.isEmpty());
    EXPECT_TRUE(f->modificado());

    EXPECT_TRUE(f->salvar());
    EXPECT_EQ(pagamentosGravados().join('|'),
              "P1=240000000011/01/02/2024/-|P2=/02/02/2024/5|P3=240000000013/03/02/2024/99|P4=//7");
    EXPECT_FALSE(f->modificado());
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.last(),
              QStringLiteral("Registro do(s) %1(s) do %2 R1 gravado(s) com êxito!")
                  .arg(l().siglaPagamento, l().sigla));
    EXPECT_EQ(roteiro.vistas.size(), 1);
}

// A payment without payment rows: its number and date are cleared without a message and
// nothing is written. An empty list saves nothing and says nothing.
TEST_P(RegistroPagamento, salvarSemLinhasDePagamentoLimpaCalado)
{
    FormRegistroPagamento *f = carregado();
    ASSERT_TRUE(f);
    digita(f, 0, "24/0000000011", "01/02/2024");
    digita(f, 3, "24/0000000014", "04/02/2024");
    EXPECT_FALSE(f->salvar());
    EXPECT_EQ(pagamentosGravados().join('|'), QLatin1String(kPagamentosAntes));
    EXPECT_EQ(grade(f)->currentIndex().row(), 3);
    EXPECT_TRUE(celula(f, 3, l().numeroPagamento).data().toString().isEmpty());
    EXPECT_TRUE(celula(f, 3, l().dataRegistroPagamento).data().toString().isEmpty());
    EXPECT_TRUE(roteiro.vistas.isEmpty()) << roteiro.textos().join('\n').toStdString();

    auto *ed = campo<QLineEdit>(f, QStringLiteral("edID_") + l().sigla);
    roteiro.respostas.clear();
    ed->setText(QStringLiteral("R2"));
    QTest::keyClick(ed, Qt::Key_Return);
    EXPECT_EQ(f->pagamentos().recordCount(), 0);
    EXPECT_TRUE(f->salvar());
    EXPECT_TRUE(status.isEmpty());
    EXPECT_FALSE(botao(f, "btnRegistrar")->isEnabled());
}

// A failure while writing (the third row's update refused by the database) takes every row
// back; the error box names the action and the form keeps what was typed.
TEST_P(RegistroPagamento, falhaNaGravacaoNaoDeixaNada)
{
    executa("CREATE EXCEPTION E_FALHA_TESTE 'falha provocada'");
    executa(sql(QStringLiteral("CREATE TRIGGER T_FALHA_TESTE FOR {pag} BEFORE UPDATE AS "
                               "BEGIN IF (NEW.{cpag} = 'P3') THEN EXCEPTION E_FALHA_TESTE; END")));
    FormRegistroPagamento *f = carregado();
    ASSERT_TRUE(f);
    digita(f, 0, "24/0000000011", "01/02/2024");
    EXPECT_FALSE(f->salvar());
    EXPECT_EQ(pagamentosGravados().join('|'), QLatin1String(kPagamentosAntes));
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, "erro");
    EXPECT_TRUE(roteiro.vistas[0].texto.startsWith(
        "OCORREU UM ERRO AO GRAVAR O REGISTRO NA TABELA\rPor favor entre em contato com o "
        "suporte técnico\rERRO: "))
        << roteiro.vistas[0].texto.toStdString();
    EXPECT_TRUE(f->modificado());

    roteiro.respostas << QVariant::fromValue(R::Cancelar);
    f->close();
    EXPECT_TRUE(f->isVisible());
    ASSERT_EQ(roteiro.vistas.size(), 2);
    EXPECT_EQ(roteiro.vistas[1].tipo, "pergunta");
}

// Below the form: the numbers of a record's payments go in one transaction, and one payment
// that is gone takes the others back.
TEST_P(RegistroPagamento, gravaNumerosPagamentoEmUmaTransacao)
{
    const QList<NumeroPagamento> numeros{{"P1", "240000000011", QDate(2024, 2, 1)},
                                         {"P8", "240000000018", QDate(2024, 2, 8)}};
    EXPECT_THROW(gravaNumerosPagamento(banco(), l(), "R1", numeros), Erro);
    EXPECT_EQ(pagamentosGravados().join('|'), QLatin1String(kPagamentosAntes));
    gravaNumerosPagamento(banco(), l(), "R1", {numeros[0]});
    EXPECT_EQ(pagamentosGravados().value(0), "P1=240000000011/01/02/2024/-");
}

// "&Registrar" refuses a numbered row; on another it asks, and "Sim" sends that row with the
// record's number to the side's flow (12, 13).
TEST_P(RegistroPagamento, registrarRecusaLinhaNumeradaEChamaOPortal)
{
    FormRegistroPagamento *f = carregado();
    ASSERT_TRUE(f);
    QList<ChamadaPagamentoPortal> chamadas;
    f->setEnvioPortal([&](const LadoLote &lado, const ChamadaPagamentoPortal &c) {
        EXPECT_EQ(&lado, &l());
        chamadas << c;
        return true;
    });
    const QString p = l().siglaPagamento;
    grade(f)->setCurrentIndex(celula(f, 1, "DOCUMENTO"));
    f->registrar();
    EXPECT_TRUE(chamadas.isEmpty());
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].texto, p + QStringLiteral(" já possui nro. de registro!"));

    grade(f)->setCurrentIndex(celula(f, 3, "DOCUMENTO"));
    roteiro.respostas << QVariant::fromValue(R::Nao);
    botao(f, "btnRegistrar")->click();
    EXPECT_TRUE(chamadas.isEmpty());
    ASSERT_EQ(roteiro.vistas.size(), 2);
    EXPECT_EQ(roteiro.vistas[1].texto,
              QStringLiteral("Enviar o ") + p +
                  QStringLiteral(" P4 para registro \rvia preenchimento no site?"));

    roteiro.respostas << QVariant::fromValue(R::Sim);
    botao(f, "btnRegistrar")->click();
    ASSERT_EQ(chamadas.size(), 1);
    const ChamadaPagamentoPortal &c = chamadas[0];
    EXPECT_EQ(c.nTipoAcao, l().venda ? 13 : 12);
    EXPECT_EQ(c.sURL, "http://127.0.0.1:9/g33159SCS/jsp/logon.jsp");
    EXPECT_EQ(c.sID, "R1");
    EXPECT_EQ(c.sNr, "2401234567");
    EXPECT_EQ(c.sID_Pagamento, "P4");
    EXPECT_TRUE(c.lMsg);
    EXPECT_EQ(f->pagamentos().recordCount(), 4); // the form neither reloads nor changes
}

// A reference with no record: the error, the list keeps what it held; an empty reference
// locks the form. The lookup offers registered records only.
TEST_P(RegistroPagamento, referenciaDesconhecidaEPesquisa)
{
    FormRegistroPagamento *f = carregado();
    ASSERT_TRUE(f);
    auto *ed = campo<QLineEdit>(f, QStringLiteral("edID_") + l().sigla);
    ed->setText(QStringLiteral("X9"));
    QTest::keyClick(ed, Qt::Key_Return);
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, "erro");
    EXPECT_EQ(roteiro.vistas[0].texto, l().sigla + QStringLiteral(" X9 não cadastrado!"));
    EXPECT_EQ(f->pagamentos().recordCount(), 4);
    EXPECT_TRUE(botao(f, "btnSalvar")->isEnabled());

    QStringList pedidos;
    ambiente().pesquisaChave = [&](const QString &tabela, const QString &chave, const auto &) {
        pedidos << tabela + '/' + chave;
        return QStringLiteral("R3");
    };
    botao(f, qPrintable(QStringLiteral("btnPesquisa_") + l().sigla))->click();
    ambiente().pesquisaChave = {};
    EXPECT_EQ(pedidos, QStringList{l().sigla + "/ID_" + l().sigla});
    EXPECT_EQ(f->pagamentos().recordCount(), 1);

    ed->clear();
    QTest::keyClick(ed, Qt::Key_Return);
    const QString s = l().sigla;
    EXPECT_EQ(
        habilitados(f),
        QStringList({QStringLiteral("btnPesquisa_") + s, "btnSair", QStringLiteral("edID_") + s}));
}

INSTANTIATE_TEST_SUITE_P(Lados, RegistroPagamento, testing::Values(kRAS, kRVS), [](const auto &i) {
    return std::string(i.param.nome);
});

// A capture to look at, not a test (scripts/captura.sh runs it). PRAVENTUM_CAPTURA=<prefix>: both
// windows saved as PNGs.
TEST_P(RegistroPagamento, DISABLED_capturaDaJanela)
{
    const QString destino = qEnvironmentVariable("PRAVENTUM_CAPTURA");
    if (destino.isEmpty())
        FAIL() << "PRAVENTUM_CAPTURA: the folder and prefix of the captures";
    FormRegistroPagamento *f = carregado();
    ASSERT_TRUE(f);
    grade(f)->setCurrentIndex(celula(f, 0, l().numeroPagamento));
    grade(f)->setFocus();
    QTest::qWait(200);
    EXPECT_TRUE(f->grab().save(destino + QLatin1String(GetParam().chave) + ".png"));
}

} // namespace
