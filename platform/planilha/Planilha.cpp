#include "platform/planilha/Planilha.h"

#include "platform/Erros.h"
#include "platform/planilha/FormatoNumero.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QXmlStreamReader>

#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <cmath>

QString ColunaPlanilha(int coluna)
{
    QString letras;
    while (coluna > 0) {
        const int resto = (coluna - 1) % 26;
        letras.prepend(QChar('A' + resto));
        coluna = (coluna - 1) / 26;
    }
    return letras;
}

bool enderecoCelula(const QString &endereco, int &linha, int &coluna)
{
    const QString e = endereco.trimmed().toUpper().remove('$');
    int i = 0;
    int c = 0;
    while (i < e.size() && e[i] >= 'A' && e[i] <= 'Z') {
        c = c * 26 + (e[i].unicode() - 'A' + 1);
        if (c > 16384)
            return false;
        ++i;
    }
    if (i == 0 || i == e.size())
        return false;
    bool ok = false;
    const int l = e.mid(i).toInt(&ok);
    if (!ok || l < 1 || l > 1048576 || !e[i].isDigit())
        return false;
    linha = l - 1;
    coluna = c - 1;
    return true;
}

// ---------------------------------------------------------------------------------------------

namespace {

// Sides of a cell border, in the order the format calls take them.
enum Lado { Esq, Sup, Inf, Dir };

uint8_t estiloBorda(int peso)
{
    switch (peso) {
    case 1:
        return LXW_BORDER_HAIR;
    case 2:
        return LXW_BORDER_THIN;
    case 4:
        return LXW_BORDER_THICK;
    case -4138:
        return LXW_BORDER_MEDIUM;
    default:
        return LXW_BORDER_THIN;
    }
}

// XML 1.0 refuses most control characters; a cell holding one would make the file unreadable.
QString limpaTexto(const QString &t)
{
    QString r;
    r.reserve(t.size());
    for (const QChar c : t) {
        const ushort u = c.unicode();
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r')
            continue;
        if (u == 0xFFFE || u == 0xFFFF)
            continue;
        r += c;
    }
    // The format's limit for one cell.
    if (r.size() > 32767)
        r.truncate(32767);
    return r;
}

int larguraTexto(const QString &t)
{
    int maior = 0;
    for (const QString &l : t.split('\n'))
        maior = std::max(maior, int(l.size()));
    return maior;
}

} // namespace

struct EscritorPlanilha::Celula
{
    bool temValor = false;
    bool ehNumero = false;
    QString texto;
    double numero = 0;
    QString formato;
    bool negrito = false;
    uint8_t bordas[4] = {0, 0, 0, 0};
};

struct EscritorPlanilha::Aba
{
    QString nome;
    QMap<QPair<int, int>, Celula> celulas;
    QMap<int, double> larguras;
    bool ajustar = false;
};

EscritorPlanilha::EscritorPlanilha(const QString &caminho)
    : m_caminho(caminho)
{
}

EscritorPlanilha::~EscritorPlanilha() = default;

int EscritorPlanilha::novaAba(const QString &nome)
{
    QString n = nome.trimmed();
    static const QString proibidos = QStringLiteral("[]:*?/\\");
    for (QChar &c : n)
        if (proibidos.contains(c) || c.unicode() < 0x20)
            c = '_';
    if (n.startsWith('\''))
        n[0] = '_';
    if (n.isEmpty())
        n = QStringLiteral("Plan%1").arg(m_abas.size() + 1);
    n.truncate(31);
    auto repetido = [this](const QString &x) {
        return std::any_of(m_abas.cbegin(), m_abas.cend(), [&](const auto &a) {
            return a->nome.compare(x, Qt::CaseInsensitive) == 0;
        });
    };
    const QString base = n;
    for (int i = 2; repetido(n); ++i) {
        const QString sufixo = QStringLiteral(" (%1)").arg(i);
        n = base.left(31 - sufixo.size()) + sufixo;
    }
    auto aba = std::make_shared<Aba>();
    aba->nome = n;
    m_abas << aba;
    m_atual = int(m_abas.size()) - 1;
    return m_atual;
}

void EscritorPlanilha::setAba(int indice)
{
    if (indice < 0 || indice >= m_abas.size())
        throw Erro(QStringLiteral("Planilha sem a aba %1").arg(indice));
    m_atual = indice;
}

QString EscritorPlanilha::nomeAba(int indice) const
{
    return indice >= 0 && indice < m_abas.size() ? m_abas[indice]->nome : QString();
}

EscritorPlanilha::Aba &EscritorPlanilha::abaAtual()
{
    if (m_atual < 0)
        novaAba({});
    return *m_abas[m_atual];
}

EscritorPlanilha::Celula &EscritorPlanilha::celula(int linha, int coluna)
{
    if (linha < 0 || coluna < 0 || linha >= 1048576 || coluna >= 16384)
        throw Erro(QStringLiteral("Célula fora da planilha (%1, %2)").arg(linha).arg(coluna));
    return abaAtual().celulas[qMakePair(linha, coluna)];
}

void EscritorPlanilha::texto(int linha, int coluna, const QString &valor)
{
    Celula &c = celula(linha, coluna);
    c.temValor = true;
    c.ehNumero = false;
    c.texto = limpaTexto(valor);
}

void EscritorPlanilha::numero(int linha, int coluna, double valor, const QString &formato)
{
    Celula &c = celula(linha, coluna);
    c.temValor = true;
    c.ehNumero = true;
    c.numero = valor;
    c.formato = formato;
}

void EscritorPlanilha::negrito(int linha, int coluna, bool ativo)
{
    celula(linha, coluna).negrito = ativo;
}

void EscritorPlanilha::negritoIntervalo(int linha1, int coluna1, int linha2, int coluna2)
{
    for (int l = std::min(linha1, linha2); l <= std::max(linha1, linha2); ++l)
        for (int c = std::min(coluna1, coluna2); c <= std::max(coluna1, coluna2); ++c)
            negrito(l, c);
}

void EscritorPlanilha::borda(const QString &primeira, const QString &ultima, int lado, int peso)
{
    int l1, c1, l2, c2;
    if (!enderecoCelula(primeira, l1, c1) || !enderecoCelula(ultima, l2, c2))
        throw Erro(QStringLiteral("Intervalo inválido: %1:%2").arg(primeira, ultima));
    borda(l1, c1, l2, c2, lado, peso);
}

void EscritorPlanilha::borda(int linha1, int coluna1, int linha2, int coluna2, int lado, int peso)
{
    namespace B = BordaPlanilhaCodigo;
    const int lt = std::min(linha1, linha2), lb = std::max(linha1, linha2);
    const int cl = std::min(coluna1, coluna2), cr = std::max(coluna1, coluna2);
    const uint8_t estilo = estiloBorda(peso);
    auto marca = [&](int l, int c, Lado s) {
        celula(l, c).bordas[s] = estilo;
    };
    if (lado == B::Todas) {
        for (int s : {B::Esquerda, B::Inferior, B::Direita, B::Superior})
            borda(lt, cl, lb, cr, s, peso);
        return;
    }
    switch (lado) {
    case B::Esquerda:
        for (int l = lt; l <= lb; ++l)
            marca(l, cl, Esq);
        break;
    case B::Direita:
        for (int l = lt; l <= lb; ++l)
            marca(l, cr, Dir);
        break;
    case B::Superior:
        for (int c = cl; c <= cr; ++c)
            marca(lt, c, Sup);
        break;
    case B::Inferior:
        for (int c = cl; c <= cr; ++c)
            marca(lb, c, Inf);
        break;
    case B::InternaVertical:
        for (int l = lt; l <= lb; ++l)
            for (int c = cl; c < cr; ++c)
                marca(l, c, Dir);
        break;
    case B::InternaHorizontal:
        for (int l = lt; l < lb; ++l)
            for (int c = cl; c <= cr; ++c)
                marca(l, c, Inf);
        break;
    default:
        throw Erro(QStringLiteral("Borda desconhecida: %1").arg(lado));
    }
}

void EscritorPlanilha::ajustaColunas()
{
    abaAtual().ajustar = true;
}

void EscritorPlanilha::larguraColuna(int coluna, double largura)
{
    abaAtual().larguras[coluna] = largura;
}

void EscritorPlanilha::grava()
{
    if (m_abas.isEmpty())
        novaAba({});
    const QFileInfo destino(m_caminho);
    if (!QDir().mkpath(destino.absolutePath()))
        throw ErroArquivo(
            QStringLiteral("Não foi possível criar a pasta %1").arg(destino.absolutePath()));
    const QString temporario = destino.absoluteFilePath() + QStringLiteral(".tmp");
    QFile::remove(temporario);

    const QByteArray nomeArquivo = QFile::encodeName(temporario);
    lxw_workbook *wb = workbook_new(nomeArquivo.constData());
    if (!wb)
        throw ErroArquivo(QStringLiteral("Não foi possível criar a planilha %1").arg(m_caminho));

    // One format per distinct look; libxlsxwriter keeps them until the workbook closes.
    QHash<QString, lxw_format *> formatos;
    auto formatoDe = [&](const Celula &c) -> lxw_format * {
        const bool temBorda = c.bordas[0] || c.bordas[1] || c.bordas[2] || c.bordas[3];
        const QString fmt = c.ehNumero ? c.formato : QString();
        if (!c.negrito && !temBorda && fmt.isEmpty())
            return nullptr;
        const QString chave = QStringLiteral("%1|%2|%3|%4|%5|%6")
                                  .arg(c.negrito)
                                  .arg(c.bordas[0])
                                  .arg(c.bordas[1])
                                  .arg(c.bordas[2])
                                  .arg(c.bordas[3])
                                  .arg(fmt);
        if (lxw_format *f = formatos.value(chave))
            return f;
        lxw_format *f = workbook_add_format(wb);
        if (c.negrito)
            format_set_bold(f);
        if (c.bordas[Esq])
            format_set_left(f, c.bordas[Esq]);
        if (c.bordas[Sup])
            format_set_top(f, c.bordas[Sup]);
        if (c.bordas[Inf])
            format_set_bottom(f, c.bordas[Inf]);
        if (c.bordas[Dir])
            format_set_right(f, c.bordas[Dir]);
        if (!fmt.isEmpty())
            format_set_num_format(f, fmt.toUtf8().constData());
        formatos.insert(chave, f);
        return f;
    };

    QString falha;
    auto confere = [&](lxw_error e) {
        if (e != LXW_NO_ERROR && falha.isEmpty())
            falha = QString::fromUtf8(lxw_strerror(e));
    };

    for (const auto &aba : std::as_const(m_abas)) {
        const QByteArray nome = aba->nome.toUtf8();
        lxw_worksheet *ws = workbook_add_worksheet(wb, nome.constData());
        if (!ws) {
            falha = QStringLiteral("aba %1 recusada").arg(aba->nome);
            break;
        }
        QMap<int, double> larguras = aba->larguras;
        QMap<int, int> maiores;
        for (auto it = aba->celulas.cbegin(); it != aba->celulas.cend(); ++it) {
            const auto [l, c] = it.key();
            const Celula &cel = it.value();
            lxw_format *f = formatoDe(cel);
            if (!cel.temValor) {
                confere(worksheet_write_blank(ws, lxw_row_t(l), lxw_col_t(c), f));
                continue;
            }
            int tamanho;
            if (cel.ehNumero) {
                confere(worksheet_write_number(ws, lxw_row_t(l), lxw_col_t(c), cel.numero, f));
                tamanho =
                    int(QString::number(cel.numero, 'f', cel.formato.isEmpty() ? -1 : 2).size());
                if (cel.formato.contains(','))
                    tamanho += tamanho / 3;
            } else {
                confere(worksheet_write_string(
                    ws, lxw_row_t(l), lxw_col_t(c), cel.texto.toUtf8().constData(), f));
                tamanho = larguraTexto(cel.texto);
            }
            if (cel.negrito)
                tamanho += (tamanho + 9) / 10;
            maiores[c] = std::max(maiores.value(c), tamanho);
        }
        if (aba->ajustar) {
            for (auto it = maiores.cbegin(); it != maiores.cend(); ++it)
                if (!larguras.contains(it.key()))
                    larguras[it.key()] = std::clamp(it.value() + 2.0, 4.0, 255.0);
        }
        for (auto it = larguras.cbegin(); it != larguras.cend(); ++it)
            confere(worksheet_set_column(
                ws, lxw_col_t(it.key()), lxw_col_t(it.key()), it.value(), nullptr));
    }

    const lxw_error fechamento = workbook_close(wb);
    if (falha.isEmpty() && fechamento != LXW_NO_ERROR)
        falha = QString::fromUtf8(lxw_strerror(fechamento));
    if (!falha.isEmpty()) {
        QFile::remove(temporario);
        throw ErroArquivo(QStringLiteral("Erro ao gravar a planilha %1: %2").arg(m_caminho, falha));
    }
    if (QFile::exists(m_caminho) && !QFile::remove(m_caminho)) {
        QFile::remove(temporario);
        throw ErroArquivo(QStringLiteral("O arquivo %1 está em uso ou protegido").arg(m_caminho));
    }
    if (!QFile::rename(temporario, m_caminho)) {
        QFile::remove(temporario);
        throw ErroArquivo(QStringLiteral("Não foi possível gravar %1").arg(m_caminho));
    }
}

// ---------------------------------------------------------------------------------------------

namespace {

using L = LimitesPlanilha;

// A cell of the reader as one number, so that a sheet keeps only the cells it has.
quint64 chaveCelula(qint64 linha, qint64 coluna)
{
    return quint64(linha) * L::colunas + quint64(coluna);
}

struct Zip
{
    zip_t *z = nullptr;
    qint64 limite = 0;
    // What every member read so far has decompressed to: the budget of the whole workbook, so
    // that a part named again and again counts each time.
    mutable qint64 lidos = 0;

    ~Zip()
    {
        if (z)
            zip_discard(z);
    }
    bool tem(const QString &nome) const
    {
        return zip_name_locate(z, nome.toUtf8().constData(), 0) >= 0;
    }
    QByteArray le(const QString &nome, const QString &arquivo) const
    {
        const QByteArray n = nome.toUtf8();
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(z, n.constData(), 0, &st) != 0)
            throw ErroArquivo(QStringLiteral("%1: falta %2 na planilha").arg(arquivo, nome));
        if (!(st.valid & ZIP_STAT_SIZE) || st.size > zip_uint64_t(limite - lidos))
            throw ErroArquivo(
                QStringLiteral("%1: a planilha é grande demais para ser lida (%2 passa de %3 MB "
                               "descompactados)")
                    .arg(arquivo, nome)
                    .arg(double(limite) / (1024 * 1024)));
        lidos += qint64(st.size);
        zip_file_t *f = zip_fopen(z, n.constData(), 0);
        if (!f)
            throw ErroArquivo(QStringLiteral("%1: não foi possível ler %2").arg(arquivo, nome));
        // Grown as the data really arrives: the size in the directory is only a claim, and a
        // few bytes of a crafted file must not reserve hundreds of megabytes up front.
        QByteArray dados;
        dados.reserve(qsizetype(std::min<zip_uint64_t>(st.size, 16 * 1024 * 1024)));
        char bloco[64 * 1024];
        zip_int64_t nBloco = 0;
        bool excedeu = false;
        while ((nBloco = zip_fread(f, bloco, sizeof bloco)) > 0) {
            if (zip_uint64_t(dados.size()) + zip_uint64_t(nBloco) > st.size) {
                excedeu = true;
                break;
            }
            dados.append(bloco, qsizetype(nBloco));
        }
        zip_fclose(f);
        if (nBloco < 0 || excedeu || zip_uint64_t(dados.size()) != st.size)
            throw ErroArquivo(QStringLiteral("%1: %2 danificado").arg(arquivo, nome));
        return dados;
    }
};

// The text a pt-BR spreadsheet program shows for a stored cell of the given type.
QString textoDaCelula(QStringView tipo, const QString &valor, const QString &formato, bool data1904)
{
    if (tipo == u"b")
        return valor == u"1" ? QStringLiteral("VERDADEIRO") : QStringLiteral("FALSO");
    if (tipo == u"d") { // an ISO date written as such
        const QDateTime dt = QDateTime::fromString(valor, Qt::ISODate);
        if (!dt.isValid())
            return valor;
        const double serial = double(QDate(1899, 12, 30).daysTo(dt.date())) +
                              dt.time().msecsSinceStartOfDay() / 86400000.0;
        return textoExibido(serial, formato.isEmpty() ? QStringLiteral("dd/mm/yyyy") : formato);
    }
    if (!tipo.isEmpty() && tipo != u"n")
        return valor; // texts, formula texts and error values show as stored
    bool ok = false;
    const double v = valor.trimmed().toDouble(&ok);
    if (!ok)
        return valor;
    return textoExibido(v, formato.isEmpty() ? QStringLiteral("General") : formato, data1904);
}

QString resolveCaminho(const QString &base, const QString &alvo)
{
    if (alvo.startsWith('/'))
        return alvo.mid(1);
    return QDir::cleanPath(base + '/' + alvo);
}

} // namespace

namespace {

// The cell formats of a workbook: which carry a bold font, and the number format of each.
struct EstilosPlanilha
{
    QList<bool> negrito;
    QList<QString> formato;
};

// One workbook being read: its archive, its path for the messages and the limits it is held to.
// Each part of the file is read by one function below.
struct LeituraPlanilha
{
    Zip &zip;
    const QString &caminho;
    const LimitesPlanilha &limites;

    // The sheets in workbook order, each with its part.
    struct Livro
    {
        QList<QPair<QString, QString>> folhas;
        bool data1904 = false;
        int ativa = 0;
    };

    void falhaXml(const QXmlStreamReader &x, const QString &membro) const
    {
        if (x.hasError())
            throw ErroArquivo(
                QStringLiteral("%1: %2 inválido (%3)").arg(caminho, membro, x.errorString()));
    }
    ErroArquivo grandeDemais(const QString &oQue) const
    {
        return ErroArquivo(
            QStringLiteral("%1: a planilha é grande demais para ser lida (%2)").arg(caminho, oQue));
    }

    QStringList compartilhadas() const;
    EstilosPlanilha estilos() const;
    QHash<QString, QString> alvos() const;
    Livro livro() const;
};

// Shared strings: a rich-text item is the concatenation of its runs; phonetic hints are not
// part of the text.
QStringList LeituraPlanilha::compartilhadas() const
{
    QStringList compartilhadas;
    if (!zip.tem(QStringLiteral("xl/sharedStrings.xml")))
        return compartilhadas;
    QXmlStreamReader x(zip.le(QStringLiteral("xl/sharedStrings.xml"), caminho));
    QString atual;
    int fonetico = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == u"si")
                atual.clear();
            else if (x.name() == u"rPh")
                ++fonetico;
            else if (x.name() == u"t" && !fonetico)
                atual += x.readElementText();
        } else if (x.isEndElement()) {
            if (x.name() == u"si") {
                if (compartilhadas.size() >= limites.textosCompartilhados)
                    throw grandeDemais(QStringLiteral("mais de %1 textos compartilhados")
                                           .arg(limites.textosCompartilhados));
                compartilhadas << atual;
            } else if (x.name() == u"rPh") {
                --fonetico;
            }
        }
    }
    falhaXml(x, QStringLiteral("sharedStrings.xml"));
    return compartilhadas;
}

// Styles: which cell formats carry a bold font, and the number format of each.
EstilosPlanilha LeituraPlanilha::estilos() const
{
    EstilosPlanilha e;
    QList<bool> &xfNegrito = e.negrito;
    QList<QString> &xfFormato = e.formato;
    if (!zip.tem(QStringLiteral("xl/styles.xml")))
        return e;
    QXmlStreamReader x(zip.le(QStringLiteral("xl/styles.xml"), caminho));
    QList<bool> fontes;
    QHash<int, QString> formatos;
    bool emFontes = false, emXfs = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == u"fonts")
                emFontes = true;
            else if (x.name() == u"cellXfs")
                emXfs = true;
            else if (emFontes && x.name() == u"font")
                fontes << false;
            else if (emFontes && x.name() == u"b" && !fontes.isEmpty()) {
                const auto val = x.attributes().value(QStringLiteral("val"));
                fontes.last() = val.isEmpty() || (val != u"0" && val != u"false");
            } else if (x.name() == u"numFmt") {
                if (formatos.size() < L::colunas) // the format allows far fewer
                    formatos.insert(
                        x.attributes().value(QStringLiteral("numFmtId")).toInt(),
                        x.attributes().value(QStringLiteral("formatCode")).toString().left(255));
            } else if (emXfs && x.name() == u"xf") {
                if (xfNegrito.size() >= L::colunas * 4)
                    throw grandeDemais(QStringLiteral("formatos de célula demais"));
                const auto a = x.attributes();
                const int fonte = a.value(QStringLiteral("fontId")).toInt();
                xfNegrito << (fonte >= 0 && fonte < fontes.size() && fontes[fonte]);
                const int id = a.value(QStringLiteral("numFmtId")).toInt();
                xfFormato << formatos.value(id, formatoEmbutido(id));
            }
        } else if (x.isEndElement()) {
            if (x.name() == u"fonts")
                emFontes = false;
            else if (x.name() == u"cellXfs")
                emXfs = false;
        }
    }
    falhaXml(x, QStringLiteral("styles.xml"));
    return e;
}

// The parts of the workbook, by relationship id.
QHash<QString, QString> LeituraPlanilha::alvos() const
{
    QHash<QString, QString> alvos;
    QXmlStreamReader x(zip.le(QStringLiteral("xl/_rels/workbook.xml.rels"), caminho));
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"Relationship")
            alvos.insert(x.attributes().value(QStringLiteral("Id")).toString(),
                         resolveCaminho(QStringLiteral("xl"),
                                        x.attributes().value(QStringLiteral("Target")).toString()));
    }
    falhaXml(x, QStringLiteral("workbook.xml.rels"));
    return alvos;
}

// Sheets in workbook order, with their parts found through the relationships.
LeituraPlanilha::Livro LeituraPlanilha::livro() const
{
    const QHash<QString, QString> partes = alvos();
    Livro livro;
    QList<QPair<QString, QString>> &folhas = livro.folhas;
    QXmlStreamReader x(zip.le(QStringLiteral("xl/workbook.xml"), caminho));
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"workbookPr") {
            const auto v = x.attributes().value(QStringLiteral("date1904"));
            livro.data1904 = v == u"1" || v == u"true";
        } else if (x.isStartElement() && x.name() == u"workbookView") {
            const auto v = x.attributes().value(QStringLiteral("activeTab"));
            if (!v.isEmpty())
                livro.ativa = v.toInt();
        } else if (x.isStartElement() && x.name() == u"sheet") {
            if (folhas.size() >= limites.abas)
                throw grandeDemais(QStringLiteral("mais de %1 abas").arg(limites.abas));
            QString rid;
            for (const auto &a : x.attributes())
                if (a.name() == u"id")
                    rid = a.value().toString();
            folhas << qMakePair(x.attributes().value(QStringLiteral("name")).toString(),
                                partes.value(rid));
        }
    }
    falhaXml(x, QStringLiteral("workbook.xml"));
    return livro;
}

} // namespace

struct LeitorPlanilha::Dados
{
    struct Largura
    {
        int de;
        int ate;
        double largura;
    };
    struct Aba
    {
        QString nome;
        QHash<quint64, QString> textos;
        QHash<quint64, QString> exibidos; // only where the shown text differs from the stored
        QSet<quint64> negritos;
        QList<Largura> larguras; // as the file lists them; a later one wins
        int linhas = 0;
        int colunas = 0;
    };
    QList<Aba> abas;
    LimitesPlanilha limites;
    int ativa = 0;

    const Aba *aba(int i) const { return i >= 0 && i < abas.size() ? &abas[i] : nullptr; }
    // One sheet's part; `celulas` counts the cells read over the whole workbook.
    static Aba leAba(const LeituraPlanilha &leitura,
                     const QString &nome,
                     const QString &parte,
                     const QStringList &compartilhadas,
                     const EstilosPlanilha &estilos,
                     bool data1904,
                     qint64 &celulas);
};

LeitorPlanilha::Dados::Aba LeitorPlanilha::Dados::leAba(const LeituraPlanilha &leitura,
                                                        const QString &nome,
                                                        const QString &parte,
                                                        const QStringList &compartilhadas,
                                                        const EstilosPlanilha &estilos,
                                                        bool data1904,
                                                        qint64 &celulas)
{
    const QString &caminho = leitura.caminho;
    const LimitesPlanilha &limites = leitura.limites;
    const QList<bool> &xfNegrito = estilos.negrito;
    const QList<QString> &xfFormato = estilos.formato;
    const auto falhaXml = [&](const QXmlStreamReader &x, const QString &membro) {
        leitura.falhaXml(x, membro);
    };
    const auto grandeDemais = [&](const QString &oQue) {
        return leitura.grandeDemais(oQue);
    };
    Zip &zip = leitura.zip;
    Aba aba;
    aba.nome = nome;
    QXmlStreamReader x(zip.le(parte, caminho));
    // 64-bit and checked against the format's limits before use: a row or cell without a
    // reference follows the previous one, and nothing may count past the last.
    qint64 linhaAtual = -1;
    qint64 proximaColuna = 0;
    auto foraDosLimites = [&](const QString &onde) {
        return ErroArquivo(QStringLiteral("%1: %2 fora dos limites da planilha (aba %3)")
                               .arg(caminho, onde, nome));
    };
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == u"col") {
            // The format lists each column at most once.
            if (aba.larguras.size() >= L::colunas)
                throw grandeDemais(QStringLiteral("mais de %1 larguras de coluna").arg(L::colunas));
            const auto a = x.attributes();
            const qint64 de = std::max<qint64>(a.value(QStringLiteral("min")).toLongLong(), 1);
            const qint64 ate =
                std::min<qint64>(a.value(QStringLiteral("max")).toLongLong(), L::colunas);
            if (de <= ate)
                aba.larguras << Largura{
                    int(de) - 1, int(ate) - 1, a.value(QStringLiteral("width")).toDouble()};
        } else if (x.name() == u"row") {
            const auto r = x.attributes().value(QStringLiteral("r"));
            qint64 linha = linhaAtual + 1;
            if (!r.isEmpty()) {
                bool ok = false;
                linha = r.toLongLong(&ok) - 1;
                if (!ok)
                    throw foraDosLimites(QStringLiteral("linha %1").arg(r));
            }
            if (linha < 0 || linha >= L::linhas)
                throw foraDosLimites(QStringLiteral("linha %1").arg(linha + 1));
            linhaAtual = linha;
            proximaColuna = 0;
        } else if (x.name() == u"c") {
            if (++celulas > limites.celulas)
                throw grandeDemais(QStringLiteral("mais de %1 células").arg(limites.celulas));
            const auto a = x.attributes();
            qint64 l = std::max<qint64>(linhaAtual, 0);
            qint64 c = proximaColuna;
            const QString ref = a.value(QStringLiteral("r")).toString();
            if (!ref.isEmpty()) {
                int li = 0, ci = 0;
                if (!enderecoCelula(ref, li, ci))
                    throw ErroArquivo(QStringLiteral("%1: célula %2 inválida").arg(caminho, ref));
                l = li;
                c = ci;
            }
            if (c >= L::colunas)
                throw foraDosLimites(QStringLiteral("coluna %1").arg(c + 1));
            proximaColuna = c + 1;
            const QString tipo = a.value(QStringLiteral("t")).toString();
            const int estilo = a.value(QStringLiteral("s")).toInt();
            QString valor;
            bool temValor = false;
            while (!x.atEnd()) {
                x.readNext();
                if (x.isEndElement() && x.name() == u"c")
                    break;
                if (!x.isStartElement())
                    continue;
                if (x.name() == u"v") {
                    valor = x.readElementText();
                    temValor = true;
                } else if (x.name() == u"t") { // inline string
                    valor += x.readElementText();
                    temValor = true;
                }
            }
            if (tipo == u"s" && temValor) {
                const int i = valor.toInt();
                valor = i >= 0 && i < compartilhadas.size() ? compartilhadas[i] : QString();
            }
            const quint64 chave = chaveCelula(l, c);
            if (temValor) {
                aba.textos.insert(chave, valor);
                const QString exibido =
                    textoDaCelula(tipo, valor, xfFormato.value(estilo), data1904);
                if (exibido != valor)
                    aba.exibidos.insert(chave, exibido);
            }
            if (estilo >= 0 && estilo < xfNegrito.size() && xfNegrito[estilo])
                aba.negritos.insert(chave);
            aba.linhas = std::max(aba.linhas, int(l) + 1);
            aba.colunas = std::max(aba.colunas, int(c) + 1);
        }
    }
    falhaXml(x, parte);
    return aba;
}

LeitorPlanilha::LeitorPlanilha(const QString &caminho, const LimitesPlanilha &limites)
    : d(std::make_unique<Dados>())
{
    d->limites = limites;
    Zip zip;
    zip.limite = limites.bytesLidos;
    int erro = 0;
    zip.z = zip_open(QFile::encodeName(caminho).constData(), ZIP_RDONLY, &erro);
    if (!zip.z)
        throw ErroArquivo(QStringLiteral("%1 não é uma planilha .xlsx legível").arg(caminho));
    const LeituraPlanilha leitura{zip, caminho, limites};
    const QStringList compartilhadas = leitura.compartilhadas();
    const EstilosPlanilha estilos = leitura.estilos();
    const LeituraPlanilha::Livro livro = leitura.livro();
    d->ativa = livro.ativa;
    qint64 celulas = 0;
    for (const auto &folha : livro.folhas)
        d->abas << Dados::leAba(
            leitura, folha.first, folha.second, compartilhadas, estilos, livro.data1904, celulas);
}

LeitorPlanilha::~LeitorPlanilha() = default;

QStringList LeitorPlanilha::abas() const
{
    QStringList r;
    for (const auto &a : std::as_const(d->abas))
        r << a.nome;
    return r;
}

int LeitorPlanilha::indiceAba(const QString &nome) const
{
    for (int i = 0; i < d->abas.size(); ++i)
        if (d->abas[i].nome.compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int LeitorPlanilha::linhas(int aba) const
{
    const Dados::Aba *a = d->aba(aba);
    return a ? a->linhas : 0;
}

int LeitorPlanilha::colunas(int aba) const
{
    const Dados::Aba *a = d->aba(aba);
    return a ? a->colunas : 0;
}

QString LeitorPlanilha::texto(int aba, int linha, int coluna) const
{
    const Dados::Aba *a = d->aba(aba);
    if (!a || linha < 0 || coluna < 0 || linha >= L::linhas || coluna >= L::colunas)
        return {};
    return a->textos.value(chaveCelula(linha, coluna));
}

QString LeitorPlanilha::exibido(int aba, int linha, int coluna) const
{
    const Dados::Aba *a = d->aba(aba);
    if (!a || linha < 0 || coluna < 0 || linha >= L::linhas || coluna >= L::colunas)
        return {};
    const quint64 chave = chaveCelula(linha, coluna);
    const auto it = a->exibidos.constFind(chave);
    return it != a->exibidos.cend() ? *it : a->textos.value(chave);
}

int LeitorPlanilha::abaAtiva() const
{
    return d->ativa >= 0 && d->ativa < d->abas.size() ? d->ativa : 0;
}

bool LeitorPlanilha::negrito(int aba, int linha, int coluna) const
{
    const Dados::Aba *a = d->aba(aba);
    return a && linha >= 0 && coluna >= 0 && linha < L::linhas && coluna < L::colunas &&
           a->negritos.contains(chaveCelula(linha, coluna));
}

double LeitorPlanilha::larguraColuna(int aba, int coluna) const
{
    const Dados::Aba *a = d->aba(aba);
    if (!a)
        return 0.0;
    for (auto it = a->larguras.crbegin(); it != a->larguras.crend(); ++it)
        if (coluna >= it->de && coluna <= it->ate)
            return it->largura;
    return 0.0;
}

QVector<QStringList> LeitorPlanilha::tabela(int aba) const
{
    const qint64 n = linhas(aba), m = colunas(aba);
    if (n * m > d->limites.celulasTabela)
        throw ErroArquivo(QStringLiteral("A aba %1 é grande demais para ser lida inteira "
                                         "(%2 linhas por %3 colunas)")
                              .arg(d->abas[aba].nome)
                              .arg(n)
                              .arg(m));
    QVector<QStringList> r;
    r.reserve(n);
    for (int l = 0; l < n; ++l) {
        QStringList linha;
        linha.reserve(m);
        for (int c = 0; c < m; ++c)
            linha << texto(aba, l, c);
        r << linha;
    }
    return r;
}

// --- to be completed --------------------------------------------------------------------------

IntervaloPlanilha::IntervaloPlanilha(int l1, int c1, int l2, int c2)
    : linha1(l1)
    , coluna1(c1)
    , linha2(l2)
    , coluna2(c2)
{
}

IntervaloPlanilha::IntervaloPlanilha(const QString &primeira, const QString &ultima)
{
    if (!enderecoCelula(primeira, linha1, coluna1) || !enderecoCelula(ultima, linha2, coluna2))
        throw Erro(QStringLiteral("Intervalo inválido: %1:%2").arg(primeira, ultima));
}

IntervaloPlanilha IntervaloPlanilha::normalizado() const
{
    return {std::min(linha1, linha2),
            std::min(coluna1, coluna2),
            std::max(linha1, linha2),
            std::max(coluna1, coluna2)};
}

bool IntervaloPlanilha::contem(int linha, int coluna) const
{
    const IntervaloPlanilha n = normalizado();
    return linha >= n.linha1 && linha <= n.linha2 && coluna >= n.coluna1 && coluna <= n.coluna2;
}

bool IntervaloPlanilha::cruza(const IntervaloPlanilha &outro) const
{
    const IntervaloPlanilha a = normalizado(), b = outro.normalizado();
    return a.linha1 <= b.linha2 && b.linha1 <= a.linha2 && a.coluna1 <= b.coluna2 &&
           b.coluna1 <= a.coluna2;
}

QString IntervaloPlanilha::texto() const
{
    const IntervaloPlanilha n = normalizado();
    const QString a = ColunaPlanilha(n.coluna1 + 1) + QString::number(n.linha1 + 1);
    if (n.linha1 == n.linha2 && n.coluna1 == n.coluna2)
        return a;
    return a + ':' + ColunaPlanilha(n.coluna2 + 1) + QString::number(n.linha2 + 1);
}

bool IntervaloPlanilha::operator==(const IntervaloPlanilha &o) const
{
    const IntervaloPlanilha a = normalizado(), b = o.normalizado();
    return a.linha1 == b.linha1 && a.coluna1 == b.coluna1 && a.linha2 == b.linha2 &&
           a.coluna2 == b.coluna2;
}

CorPlanilha CorPlanilha::deOle(quint32 bgr)
{
    return deRgb(((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF));
}

CorPlanilha CorPlanilha::daPaleta(int)
{
    return {};
}
void EscritorPlanilha::negrito(const IntervaloPlanilha &, bool) {}
void EscritorPlanilha::tamanhoFonte(const IntervaloPlanilha &, double) {}
void EscritorPlanilha::corFonte(const IntervaloPlanilha &, CorPlanilha) {}
void EscritorPlanilha::preenchimento(const IntervaloPlanilha &, CorPlanilha) {}
void EscritorPlanilha::alinhamento(const IntervaloPlanilha &, AlinhamentoPlanilha) {}
void EscritorPlanilha::formatoNumero(const IntervaloPlanilha &, const QString &) {}
void EscritorPlanilha::caixa(const IntervaloPlanilha &, int) {}
void EscritorPlanilha::grade(const IntervaloPlanilha &, int) {}
void EscritorPlanilha::borda(const IntervaloPlanilha &, int, int) {}
void EscritorPlanilha::mescla(const IntervaloPlanilha &) {}
void EscritorPlanilha::formula(int, int, const QString &, double, const QString &) {}
void EscritorPlanilha::formula(int, int, const QString &, const QString &) {}
void EscritorPlanilha::abaInicial(int indice)
{
    m_inicial = indice;
}
QString LeitorPlanilha::formula(int, int, int) const
{
    return {};
}
QList<IntervaloPlanilha> LeitorPlanilha::mesclas(int) const
{
    return {};
}
QString LeitorPlanilha::formatoNumero(int, int, int) const
{
    return {};
}
std::optional<CorPlanilha> LeitorPlanilha::preenchimento(int, int, int) const
{
    return {};
}
EstiloLido LeitorPlanilha::estilo(int, int, int) const
{
    return {};
}
