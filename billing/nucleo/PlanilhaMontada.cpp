/*
 * Records a worksheet in memory with 1-based rows and columns. Cells sit in a map keyed by (row,
 * column), and formatting is a list of range entries kept in the order they were added.
 * gravaPlanilhaMontada replays both into EscritorPlanilha with 0-based coordinates: first all
 * cells, then every appearance, then the column widths, and only then writes the file. Writing a
 * cell again replaces it, while appearances accumulate.
 */
#include "billing/nucleo/PlanilhaMontada.h"

#include "platform/planilha/Planilha.h"

void PlanilhaMontada::texto(int linha, int coluna, const QString &valor)
{
    // insert replaces any earlier cell at the same position, so only the last write to a cell
    // stays.
    m_celulas.insert({linha, coluna}, {CelulaMontada::Tipo::Texto, valor, 0});
}

void PlanilhaMontada::numero(int linha, int coluna, double valor)
{
    m_celulas.insert({linha, coluna}, {CelulaMontada::Tipo::Numero, {}, valor});
}

void PlanilhaMontada::formula(int linha, int coluna, const QString &formula, double valor)
{
    // The formula text goes in the text field and valor, its result, in the number field; both
    // reach the writer, and valor() returns that number.
    m_celulas.insert({linha, coluna}, {CelulaMontada::Tipo::Formula, formula, valor});
}

void PlanilhaMontada::aparencia(AparenciaMontada::Tipo tipo,
                                int l1,
                                int c1,
                                int l2,
                                int c2,
                                double valor,
                                quint32 cor,
                                const QString &formato)
{
    // Every range method ends here. A kind that does not use valor, cor or formato passes the
    // defaults, 0 or empty.
    AparenciaMontada a;
    a.tipo = tipo;
    a.linha1 = l1;
    a.coluna1 = c1;
    a.linha2 = l2;
    a.coluna2 = c2;
    a.valor = valor;
    a.cor = cor;
    a.formato = formato;
    m_aparencias << a;
}

void PlanilhaMontada::negrito(int l1, int c1, int l2, int c2)
{
    aparencia(AparenciaMontada::Tipo::Negrito, l1, c1, l2, c2);
}

void PlanilhaMontada::tamanhoFonte(int l1, int c1, int l2, int c2, double pontos)
{
    aparencia(AparenciaMontada::Tipo::TamanhoFonte, l1, c1, l2, c2, pontos);
}

void PlanilhaMontada::corFonte(int l1, int c1, int l2, int c2, quint32 bgr)
{
    aparencia(AparenciaMontada::Tipo::CorFonte, l1, c1, l2, c2, 0, bgr);
}

void PlanilhaMontada::preenche(int l1, int c1, int l2, int c2, quint32 bgr)
{
    aparencia(AparenciaMontada::Tipo::Preenchimento, l1, c1, l2, c2, 0, bgr);
}

void PlanilhaMontada::preenchePaleta(int l1, int c1, int l2, int c2, int indice)
{
    // The palette index travels in valor as a double and is cast back to int when written.
    aparencia(AparenciaMontada::Tipo::PreenchimentoPaleta, l1, c1, l2, c2, indice);
}

void PlanilhaMontada::alinha(int l1, int c1, int l2, int c2, int alinhamento)
{
    aparencia(AparenciaMontada::Tipo::Alinhamento, l1, c1, l2, c2, alinhamento);
}

void PlanilhaMontada::formato(int l1, int c1, int l2, int c2, const QString &formato)
{
    aparencia(AparenciaMontada::Tipo::Formato, l1, c1, l2, c2, 0, 0, formato);
}

void PlanilhaMontada::caixa(int l1, int c1, int l2, int c2, int peso)
{
    aparencia(AparenciaMontada::Tipo::Caixa, l1, c1, l2, c2, peso);
}

void PlanilhaMontada::bordaEsquerda(int l1, int c1, int l2, int c2, int peso)
{
    aparencia(AparenciaMontada::Tipo::BordaEsquerda, l1, c1, l2, c2, peso);
}

void PlanilhaMontada::mescla(int l1, int c1, int l2, int c2)
{
    // A one-cell range is not recorded, so no single cell reaches the writer's merge.
    if (l1 == l2 && c1 == c2)
        return;
    aparencia(AparenciaMontada::Tipo::Mescla, l1, c1, l2, c2);
}

const CelulaMontada *PlanilhaMontada::celula(int linha, int coluna) const
{
    const auto it = m_celulas.constFind({linha, coluna});
    return it == m_celulas.constEnd() ? nullptr : &*it;
}

double PlanilhaMontada::valor(int linha, int coluna) const
{
    const CelulaMontada *c = celula(linha, coluna);
    // Missing cells and text cells read 0. Numbers and formulas give their stored number.
    return c && c->tipo != CelulaMontada::Tipo::Texto ? c->numero : 0.0;
}

int PlanilhaMontada::ultimaLinha() const
{
    // The map is ordered by (row, column), so its last key has the largest row. Rows that carry
    // only formatting do not count.
    return m_celulas.isEmpty() ? 0 : m_celulas.lastKey().first;
}

void gravaPlanilhaMontada(const PlanilhaMontada &p, const QString &caminho)
{
    EscritorPlanilha e(caminho);
    e.novaAba(p.aba);
    for (auto it = p.celulas().cbegin(); it != p.celulas().cend(); ++it) {
        // Subtracting 1 turns the listing's 1-based row and column into the writer's 0-based ones.
        const int l = it.key().first - 1;
        const int c = it.key().second - 1;
        switch (it->tipo) {
        case CelulaMontada::Tipo::Texto:
            e.texto(l, c, it->texto);
            break;
        case CelulaMontada::Tipo::Numero:
            e.numero(l, c, it->numero);
            break;
        case CelulaMontada::Tipo::Formula:
            e.formula(l, c, it->texto, it->numero);
            break;
        }
    }
    // Appearances are applied after every cell and in the order they were recorded, so where
    // ranges overlap the later entry is applied last.
    for (const AparenciaMontada &a : p.aparencias()) {
        const IntervaloPlanilha r(a.linha1 - 1, a.coluna1 - 1, a.linha2 - 1, a.coluna2 - 1);
        switch (a.tipo) {
        case AparenciaMontada::Tipo::Negrito:
            e.negrito(r);
            break;
        case AparenciaMontada::Tipo::TamanhoFonte:
            e.tamanhoFonte(r, a.valor);
            break;
        case AparenciaMontada::Tipo::CorFonte:
            // The colour is held as a BGR number and converted through deOle; palette fills are
            // converted through daPaleta.
            e.corFonte(r, CorPlanilha::deOle(a.cor));
            break;
        case AparenciaMontada::Tipo::Preenchimento:
            e.preenchimento(r, CorPlanilha::deOle(a.cor));
            break;
        case AparenciaMontada::Tipo::PreenchimentoPaleta:
            e.preenchimento(r, CorPlanilha::daPaleta(int(a.valor)));
            break;
        case AparenciaMontada::Tipo::Alinhamento:
            e.alinhamento(r, AlinhamentoPlanilha(int(a.valor)));
            break;
        case AparenciaMontada::Tipo::Formato:
            e.formatoNumero(r, a.formato);
            break;
        case AparenciaMontada::Tipo::Caixa:
            e.caixa(r, int(a.valor));
            break;
        case AparenciaMontada::Tipo::BordaEsquerda:
            e.borda(r, BordaPlanilhaCodigo::Esquerda, int(a.valor));
            break;
        case AparenciaMontada::Tipo::Mescla:
            e.mescla(r);
            break;
        }
    }
    // Columns are fitted automatically first, and then the widths in larguras override the columns
    // listed there.
    e.ajustaColunas();
    for (auto it = p.larguras().cbegin(); it != p.larguras().cend(); ++it)
        e.larguraColuna(it.key() - 1, it.value());
    e.grava();
}
