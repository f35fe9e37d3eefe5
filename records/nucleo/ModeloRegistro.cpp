/*
 * Builds the ColunaGravada list a save writes for a record header or a regular operation. Each
 * column pairs the new value with the value read, both shaped by the same rule. The local Lista
 * applies one rule to both values. campo reaches a member of the read struct only when something
 * was read, else null. Optional sections (document, import, employer, amendment) add their columns
 * only when the new value has them; their read counterparts come in only when the read value has
 * them too. The key builders return the WHERE text with named parameters for the header row and
 * the operation row.
 */
#include "records/nucleo/ModeloRegistro.h"

#include "base/funcoes/CodigosTabela.h"
#include "db/dataset/ValoresCampo.h"
#include "platform/Decimal.h"

namespace {

// The list of columns: each one's new value and the one read (when read) taken by the same rule.
class Lista
{
public:
    // The rule runs on the new value and on the read one, so the two compare shaped like with
    // like. With nothing read, the read side is a null QVariant.
    template<typename Valor, typename Regra>
    void
    poe(const QString &nome, TipoColuna tipo, const Valor &novo, const Valor *lido, Regra regra)
    {
        m_colunas << ColunaGravada{nome, tipo, regra(novo), lido ? regra(*lido) : QVariant()};
    }

    // Returns a copy of the list built so far.
    QList<ColunaGravada> colunas() const { return m_colunas; }

private:
    QList<ColunaGravada> m_colunas;
};

// The member of a value read, null when nothing was read.
template<typename T, typename M> const M *campo(const std::optional<T> &o, M T::*membro)
{
    // Points into the optional's own storage. The pointer lives only as long as o and is used at
    // once by poe.
    return o ? &((*o).*membro) : nullptr;
}

// Rule for plain text columns: textoOuNulo on the value as given, untrimmed.
const auto texto = [](const QString &t) {
    return textoOuNulo(t);
};
// Curries the width. codigo(kLarguraNbs) gives a rule that trims and cuts to 9 characters through
// codigoGravado.
const auto codigo = [](int largura) {
    return [largura](const QString &t) {
        return codigoGravado(t, largura);
    };
};
// Captures the column name so the width comes from larguraCodigo of that column.
const auto codigoTabelaDe = [](const QString &coluna) {
    return [coluna](const QString &t) {
        return codigoTabelaGravado(coluna, t);
    };
};

} // namespace

// Any field inteiroOuNulo does not read as an integer gives nullopt instead of 0.
std::optional<int> parteDoCodigo(const QString &codigo)
{
    const QVariant v = inteiroOuNulo(codigo);
    return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
}

QVariant codigoGravado(const QString &texto, int largura)
{
    // Trims before cutting, so surrounding blanks never use up the width. Example: "  AB12  " at
    // width 3 becomes "AB1".
    return textoOuNulo(texto.trimmed().left(largura));
}

QVariant codigoTabelaGravado(const QString &coluna, const QString &texto)
{
    // The column must have a known width; the check is a debug-build assertion only.
    const int largura = larguraCodigo(coluna);
    Q_ASSERT(largura > 0);
    const QVariant v = codigoGravado(texto, largura);
    // A null code stays null; only a non-null one is passed to codigoComLargura at the column's
    // width.
    return v.isNull() ? v : QVariant(codigoComLargura(v.toString(), largura));
}

QList<ColunaGravada> colunasCabecalho(const LadoLote &lado,
                                      const ValoresCabecalho &novo,
                                      const std::optional<ValoresCabecalho> &lido)
{
    using V = ValoresCabecalho;
    Lista l;
    l.poe(QStringLiteral("REFERENCIA"),
          TipoColuna::Texto,
          novo.referencia,
          campo(lido, &V::referencia),
          texto);
    // The party columns are named by the side descriptor, so the same code writes both RAS and
    // RVS. An empty optional is written as null.
    l.poe(lado.parte.coluna, TipoColuna::Valor, novo.parte, campo(lido, &V::parte), opcionalOuNulo);
    l.poe(lado.contraparte.coluna,
          TipoColuna::Valor,
          novo.contraparte,
          campo(lido, &V::contraparte),
          opcionalOuNulo);
    l.poe(QStringLiteral("ID_MOEDA"),
          TipoColuna::Codigo,
          novo.moeda,
          campo(lido, &V::moeda),
          codigoTabelaDe(QStringLiteral("ID_MOEDA")));
    // An absent document leaves the column out of the list entirely. A read document feeds the
    // comparison only when the read header also had one.
    if (novo.documento) {
        const QString *documentoLido = lido && lido->documento ? &*lido->documento : nullptr;
        l.poe(
            QStringLiteral("DOCUMENTO"), TipoColuna::Texto, *novo.documento, documentoLido, texto);
    }
    l.poe(QStringLiteral("OBSERVACOES"),
          TipoColuna::Blob,
          novo.observacoes,
          campo(lido, &V::observacoes),
          texto);
    l.poe(QStringLiteral("OBS_INTERNA"),
          TipoColuna::Blob,
          novo.obsInterna,
          campo(lido, &V::obsInterna),
          texto);
    l.poe(QStringLiteral("VINCULO_EMPRESA"),
          TipoColuna::Valor,
          novo.vinculoEmpresa,
          campo(lido, &V::vinculoEmpresa),
          opcionalOuNulo);
    // Import-only columns appear only when the new header carries an import section.
    if (const auto &imp = novo.importacao) {
        using I = V::Importacao;
        // A local copy of the read import section, so campo can point into it for the calls below.
        const std::optional<I> impLido = lido ? lido->importacao : std::nullopt;
        l.poe(lado.numero,
              TipoColuna::Texto,
              imp->numero,
              campo(impLido, &I::numero),
              [](const QString &t) { return textoOuNulo(t.trimmed()); });
        l.poe(QStringLiteral("ID_EXTERNO"),
              TipoColuna::Texto,
              imp->idExterno,
              campo(impLido, &I::idExterno),
              texto);
        l.poe(QStringLiteral("RETIFICACAO"),
              TipoColuna::Marca,
              imp->retificacao,
              campo(impLido, &I::retificacao),
              marcaOuNula);
        l.poe(QStringLiteral("ENV_REFCLI"),
              TipoColuna::Marca,
              imp->envRefCli,
              campo(impLido, &I::envRefCli),
              marcaOuNula);
        // An invalid inclusion time writes nothing. The rule still maps an invalid read time to
        // null.
        if (imp->inclusao.isValid())
            l.poe(QStringLiteral("INCLUSAO"),
                  TipoColuna::Valor,
                  imp->inclusao,
                  campo(impLido, &I::inclusao),
                  [](const QDateTime &t) { return t.isValid() ? QVariant(t) : QVariant(); });
    }
    return l.colunas();
}

QList<ColunaGravada> colunasOperacao(const ValoresOperacao &novo,
                                     const std::optional<ValoresOperacao> &lido)
{
    using V = ValoresOperacao;
    Lista l;
    l.poe(QStringLiteral("ID_SERVICO"),
          TipoColuna::Texto,
          novo.servico,
          campo(lido, &V::servico),
          codigo(kLarguraServico));
    l.poe(QStringLiteral("ID_NBS"),
          TipoColuna::Texto,
          novo.nbs,
          campo(lido, &V::nbs),
          codigo(kLarguraNbs));
    l.poe(QStringLiteral("ID_PAIS"),
          TipoColuna::Codigo,
          novo.pais,
          campo(lido, &V::pais),
          codigoTabelaDe(QStringLiteral("ID_PAIS")));
    l.poe(QStringLiteral("MODO_PRESTACAO"),
          TipoColuna::Valor,
          novo.modo,
          campo(lido, &V::modo),
          opcionalOuNulo);
    l.poe(QStringLiteral("DATA_INICIO"),
          TipoColuna::Valor,
          novo.inicio,
          campo(lido, &V::inicio),
          dataOuNula);
    l.poe(QStringLiteral("DATA_CONCLUSAO"),
          TipoColuna::Valor,
          novo.conclusao,
          campo(lido, &V::conclusao),
          dataOuNula);
    l.poe(QStringLiteral("VALOR"),
          TipoColuna::Exata,
          novo.valor,
          campo(lido, &V::valor),
          centavosOuNulo);
    // Employer columns are written only when the new operation carries an employer.
    if (const auto &e = novo.empregador) {
        using E = V::Empregador;
        const std::optional<E> eLido = lido ? lido->empregador : std::nullopt;
        l.poe(QStringLiteral("CNPJ_EMPREGADOR"),
              TipoColuna::Texto,
              e->cnpj,
              campo(eLido, &E::cnpj),
              codigo(kLarguraCnpj));
        l.poe(QStringLiteral("EXCL_EMPREGADOR"),
              TipoColuna::Marca,
              e->excluido,
              campo(eLido, &E::excluido),
              marcaOuNula);
    }
    if (const auto &a = novo.aditivo) {
        using A = V::Aditivo;
        const std::optional<A> aLido = lido ? lido->aditivo : std::nullopt;
        // Whenever an amendment is present ADITIVO is written as true. Its read side is true only
        // when the read operation also had an amendment, and null otherwise.
        const bool sim = true;
        l.poe(
            QStringLiteral("ADITIVO"), TipoColuna::Marca, sim, aLido ? &sim : nullptr, marcaOuNula);
        l.poe(QStringLiteral("NR_ADITIVO"),
              TipoColuna::Texto,
              a->numero,
              campo(aLido, &A::numero),
              [](const std::optional<int> &n) {
                  // The amendment number is stored as text; an empty one stores null.
                  return n ? QVariant(QString::number(*n)) : QVariant();
              });
    }
    return l.colunas();
}

ChaveLinha chaveCabecalho(const LadoLote &lado, const QString &id)
{
    // Header row key: the side's key column bound to :id.
    return {lado.chave + QStringLiteral(" = :id"), {{QStringLiteral(":id"), id}}};
}

ChaveLinha chaveOperacao(const LadoLote &lado, const QString &id, int operacao)
{
    // Operation row key: the record key plus ID_OPERACAO, with both values bound by name.
    return {lado.chave + QStringLiteral(" = :id AND ID_OPERACAO = :op"),
            {{QStringLiteral(":id"), id}, {QStringLiteral(":op"), operacao}}};
}
