/*
 * Builds parameterised lookup statements and the display settings of the lookup grid.
 * montaPesquisa and montaPesquisaChave check the table and field names and add the two ADQ_VEND
 * joins for RAS and RVS. They then hand selection, source and condition to junta, which adds the
 * row limit and an optional caller filter. vestimentaPesquisa turns a static per-dataset table
 * into titles, hidden columns, masks, money columns, positions and widths. aplicaMascara and
 * formataDinheiro format single values by a mask or as money.
 */
#include "app/pesquisa/Pesquisa_Regras.h"

#include "db/dataset/DataSet.h"
#include "platform/Erros.h"
#include "app/funcoes/FuncoesTexto.h"

#include <QHash>

QList<OpcaoPesquisa> CamposPesquisa;
// A QPointer, so it reads as null once the dataset it points to is destroyed.
QPointer<ClientDataSet> DataSetOrigemPesquisa;
QVariant UltimaChaveGravada;

// Returns the stored key and clears it, so each stored key is handed out once. A second call
// without a new store returns a null QVariant.
QVariant consomeUltimaChaveGravada()
{
    QVariant v = UltimaChaveGravada;
    UltimaChaveGravada = QVariant();
    return v;
}

namespace {

// Created on first use and shared by every call. Keys are table names trimmed and uppercased by
// the two functions below.
QHash<QString, AbreCadastroPesquisa> &cadastros()
{
    static QHash<QString, AbreCadastroPesquisa> c;
    return c;
}

// The pattern is cast to a text of its own size: bound against a short column it would
// otherwise take the column's size and fail on a long search text.
const QString parametroPadrao =
    QStringLiteral("CAST(:PESQUISA AS VARCHAR(%1))").arg(TamanhoMaximoPesquisa + 2);

// Builds %TEXT% from the text trimmed, uppercased and cut to TamanhoMaximoPesquisa characters. Its
// length therefore never exceeds TamanhoMaximoPesquisa + 2, the size parametroPadrao casts to. For
// example, ' ab ' gives '%AB%' and an empty text gives '%%'.
QString padraoLike(const QString &texto)
{
    return QLatin1Char('%') + texto.trimmed().toUpper().left(TamanhoMaximoPesquisa) +
           QLatin1Char('%');
}

// RAS and RVS lookups bring the names of both parties beside the record.
struct Juncao
{
    QString selecao;
    QString juncoes;
};

// Both tables join ADQ_VEND twice: as A on ID_ADQUIRENTE and as V on ID_VENDEDOR. Only the order
// of the two name columns in the selection differs, acquirer first for RAS and seller first
// otherwise. Any table other than RAS gets the RVS selection, so callers check comPartes first.
Juncao juncaoPartes(const QString &tabela)
{
    const QString juncoes =
        QStringLiteral("LEFT JOIN ADQ_VEND A ON A.ID_ADQ_VEND = %1.ID_ADQUIRENTE "
                       "LEFT JOIN ADQ_VEND V ON V.ID_ADQ_VEND = %1.ID_VENDEDOR")
            .arg(tabela);
    if (tabela == QLatin1String("RAS"))
        return {QStringLiteral("RAS.*, A.NOME AS NOME_ADQUIRENTE, V.NOME AS NOME_VENDEDOR"),
                juncoes};
    return {QStringLiteral("RVS.*, V.NOME AS NOME_VENDEDOR, A.NOME AS NOME_ADQUIRENTE"), juncoes};
}

// The comparison is case-sensitive: only a name exactly equal to RAS or RVS takes the joined path.
bool comPartes(const QString &tabela)
{
    return tabela == QLatin1String("RAS") || tabela == QLatin1String("RVS");
}

// Throws Erro for a name that identificadorQualificadoValido refuses, then uppercases it. With
// qualificar set, 'nome' on RAS becomes 'RAS.NOME', while 'a.nome' becomes 'A.NOME' without a
// table prefix.
QString campoSeguro(const QString &campo, const QString &tabela, bool qualificar)
{
    if (!identificadorQualificadoValido(campo))
        throw Erro(QStringLiteral("Campo de pesquisa inválido: \"%1\"").arg(campo));
    const QString c = campo.trimmed().toUpper();
    // In a joined statement an unqualified column may exist in both tables.
    return qualificar && !c.contains('.') ? tabela + '.' + c : c;
}

ComandoPesquisa junta(const QString &selecao,
                      const QString &origem,
                      const QString &condicao,
                      const CondicaoSql &filtro,
                      int limite)
{
    ComandoPesquisa cmd;
    // The statement reads SELECT FIRST (:LIMITE) selection FROM source WHERE condition. The
    // caller's filter is appended as AND (filter) only when it is not empty, so it narrows the
    // condition and cannot widen it.
    cmd.sql = QStringLiteral("SELECT FIRST (:LIMITE) ") + selecao + QStringLiteral(" FROM ") +
              origem + QStringLiteral(" WHERE ") + condicao;
    // A limit of zero or below is raised to 1. For example, limite -5 binds LIMITE as 1.
    cmd.params.insert(QStringLiteral("LIMITE"), std::max(1, limite));
    if (!filtro.vazia()) {
        cmd.sql += QStringLiteral(" AND (") + filtro.texto.trimmed() + ')';
        for (auto it = filtro.params.cbegin(); it != filtro.params.cend(); ++it)
            cmd.params.insert(it.key().toUpper(), it.value());
    }
    return cmd;
}

} // namespace

void registraCadastroPesquisa(const QString &tabela, AbreCadastroPesquisa abre)
{
    // Registering a table again replaces its opener. ' ras ' and 'RAS' name the same entry.
    cadastros().insert(tabela.trimmed().toUpper(), std::move(abre));
}

AbreCadastroPesquisa cadastroPesquisa(const QString &tabela)
{
    // An unregistered table yields a default-constructed AbreCadastroPesquisa.
    return cadastros().value(tabela.trimmed().toUpper());
}

ComandoPesquisa montaPesquisa(QSqlDatabase db,
                              const QString &tabela,
                              const OpcaoPesquisa &opcao,
                              const QString &texto,
                              const CondicaoSql &filtro,
                              int limite)
{
    // The table name goes through nomeSeguro and the field through campoSeguro before either is
    // placed in the statement text. The field is checked even when a party title replaces the
    // condition below.
    const QString t = nomeSeguro(tabela);
    const bool partes = comPartes(t);
    const QString campo = campoSeguro(opcao.campo, t, partes);
    QString condicao;
    QString selecao;
    QString origem = t;
    if (partes) {
        const Juncao j = juncaoPartes(t);
        selecao = j.selecao;
        origem += ' ' + j.juncoes;
        // For RAS or RVS, a title of ADQUIRENTE or VENDEDOR searches the party's name or its code
        // read as text, with the one PESQUISA parameter used twice. Searching 'silva' by VENDEDOR
        // on RAS gives UPPER(V.NOME) LIKE the pattern OR CAST(RAS.ID_VENDEDOR AS VARCHAR(20)) LIKE
        // the pattern, both against '%SILVA%'.
        const QString titulo = opcao.titulo.trimmed().toUpper();
        // A party is found by its name or by its code.
        if (titulo == QLatin1String("ADQUIRENTE"))
            condicao = QStringLiteral("(UPPER(A.NOME) LIKE %2 OR "
                                      "CAST(%1.ID_ADQUIRENTE AS VARCHAR(20)) LIKE %2)")
                           .arg(t, parametroPadrao);
        else if (titulo == QLatin1String("VENDEDOR"))
            condicao = QStringLiteral("(UPPER(V.NOME) LIKE %2 OR "
                                      "CAST(%1.ID_VENDEDOR AS VARCHAR(20)) LIKE %2)")
                           .arg(t, parametroPadrao);
    } else {
        // Only tables without the joins are checked by confereTabela and take their column list
        // from listaSelecao. RAS and RVS use the fixed joined selection.
        confereTabela(db, t);
        selecao = listaSelecao(db, t);
    }
    // Any other option, including a party table searched under another title, compares the
    // uppercased field with the pattern.
    if (condicao.isEmpty())
        condicao = QStringLiteral("UPPER(%1) LIKE %2").arg(campo, parametroPadrao);
    ComandoPesquisa cmd = junta(selecao, origem, condicao, filtro, limite);
    // The search text is bound as a parameter and never written into the statement text.
    cmd.params.insert(QStringLiteral("PESQUISA"), padraoLike(texto));
    return cmd;
}

ComandoPesquisa montaPesquisaChave(QSqlDatabase db,
                                   const QString &tabela,
                                   const QString &campoChave,
                                   const QVariant &chave,
                                   const CondicaoSql &filtro,
                                   int limite)
{
    const QString t = nomeSeguro(tabela);
    const bool partes = comPartes(t);
    // Finds records by exact key instead of a pattern. On RAS or RVS the key is qualified, so
    // ID_RAS becomes RAS.ID_RAS and cannot clash with a joined ADQ_VEND column.
    const QString campo = campoSeguro(campoChave, t, partes);
    QString selecao;
    QString origem = t;
    if (partes) {
        const Juncao j = juncaoPartes(t);
        selecao = j.selecao;
        origem += ' ' + j.juncoes;
    } else {
        confereTabela(db, t);
        selecao = listaSelecao(db, t);
    }
    ComandoPesquisa cmd =
        junta(selecao, origem, campo + QStringLiteral(" = :CHAVE"), filtro, limite);
    // The key is bound as given, with no trimming or case change, unlike the search text in
    // montaPesquisa.
    cmd.params.insert(QStringLiteral("CHAVE"), chave);
    return cmd;
}

// ---------------------------------------------------------------------------------------------

namespace {

// One column title. campo is read as Latin-1 text and titulo as UTF-8, which its accented literals
// need.
struct Titulo
{
    const char *campo;
    const char *titulo;
    int tamanho; // 0: as written; otherwise padded or cut to that many characters
};

// Display settings of one dataset. mascaras pair a field with a mask, posicoes a field with a
// column position, and larguras a field with a width. The brace lists in entradas fill these six
// fields in declaration order, so reordering the fields would shift every entry's lists into the
// wrong member.
struct Entrada
{
    QList<Titulo> titulos;
    QStringList ocultos;
    QList<QPair<QString, QString>> mascaras;
    QStringList dinheiro;
    QList<QPair<QString, int>> posicoes;
    QList<QPair<QString, int>> larguras;
};

// These masks use the slot and escaped-literal form read by aplicaMascara, which drops everything
// after the first ';'.
const QString mascaraNBS = QStringLiteral("9\\.9999\\.99\\.99;0");
const QString mascaraNrRegistro = QStringLiteral("99\\/99999999;0");
const QString mascaraCNPJ = QStringLiteral("99\\.999\\.999\\/9999\\-99;0");
const QString mascaraCPF = QStringLiteral("999\\.999\\.999\\-99;0");

// Hidden columns shared by RAS and RVS. With vendas set, the RVS-only columns are added; otherwise
// the RAS list adds its own, including the two party codes ID_ADQUIRENTE and ID_VENDEDOR, which
// the RVS list keeps visible.
QStringList ocultosRAS(bool vendas)
{
    QStringList o{QStringLiteral("OBSERVACOES"),     QStringLiteral("DH_XML"),
                  QStringLiteral("INCLUSAO"),        QStringLiteral("ALTERACAO"),
                  QStringLiteral("RETIFICACAO"),     QStringLiteral("DH_XML_RETIF"),
                  QStringLiteral("ID_LOTE"),         QStringLiteral("ID_LOTE_RETIF"),
                  QStringLiteral("ARQ_XML"),         QStringLiteral("ARQ_XML_RETIF"),
                  QStringLiteral("ID_LOTE_ADITIVO"), QStringLiteral("ID_LOTE_ADITIVO_RETIF"),
                  QStringLiteral("ARQ_XML_ADITIVO"), QStringLiteral("ARQ_XML_ADITIVO_RETIF"),
                  QStringLiteral("OBS_INTERNA"),     QStringLiteral("DATA_RETIFICACAO"),
                  QStringLiteral("FATURADO"),        QStringLiteral("DATA_FATURAMENTO"),
                  QStringLiteral("ENV_REFCLI"),      QStringLiteral("ID_NF"),
                  QStringLiteral("ID_EXTERNO"),      QStringLiteral("VINCULO_EMPRESA")};
    if (vendas) {
        o << QStringLiteral("RVS_SIMPLIFICADO") << QStringLiteral("OPERACAO_EMPRESA");
    } else {
        o << QStringLiteral("RAS_SIMPLIFICADO") << QStringLiteral("OP_ADQ_EMPRESA")
          << QStringLiteral("ID_ADQUIRENTE") << QStringLiteral("ID_VENDEDOR");
    }
    return o;
}

const QHash<QString, Entrada> &entradas()
{
    // Built once, on the first call, and read-only afterwards. Keys are dataset names in
    // uppercase, matching how vestimentaPesquisa normalises its argument.
    static const QHash<QString, Entrada> e = [] {
        QHash<QString, Entrada> m;
        m.insert(QStringLiteral("CDSUSUARIO"),
                 {{{"ID_USUARIO", "Cód.Usuário ", 0},
                   {"NOME", "Login", 20},
                   {"ID_PERFIL", "Cód.Perfil ", 0}},
                  {QStringLiteral("SENHA")},
                  {},
                  {},
                  {},
                  {}});
        m.insert(QStringLiteral("CDSPERFIL"),
                 {{{"ID_PERFIL", "Cód.Perfil ", 0}, {"DESCRICAO", "Descrição do Perfil ", 0}},
                  {QStringLiteral("PERMISSOES")},
                  {},
                  {},
                  {},
                  {}});
        m.insert(
            QStringLiteral("CDSPERMISSAO"),
            {{{"ID_PERMISSAO", "Cód.Permissão ", 0}, {"DESCRICAO", "Descrição da Permissão", 30}},
             {},
             {},
             {},
             {},
             {}});
        m.insert(QStringLiteral("CDSDESPESA"),
                 {{{"ID_DESPESA", "Cód.Despesa ", 0}, {"DESCRICAO", "Descrição da Despesa", 30}},
                  {QStringLiteral("VR_COMISSAO")},
                  {},
                  {},
                  {},
                  {}});
        // CNPJ_CPF has no fixed mask here; vestimentaPesquisa adds one from the first row's PESSOA
        // value.
        m.insert(QStringLiteral("CDSADQ_VEND"),
                 {{{"ID_ADQ_VEND", "Cód.Adq/Vend ", 0},
                   {"CNPJ_CPF", "CNPJ/CPF", 30},
                   {"NOME_RESUMIDO", "Nome Resumido do Adquirente/Vendedor", 36},
                   {"NOME", "Razão Social do Adquirente/Vendedor", 40},
                   {"ENDERECO", "Endereço do Adquirente/Vendedor", 35},
                   {"CIDADE", "Cidade do Adquirente/Vendedor", 35},
                   {"UF", "Estado ", 0},
                   {"TELEFONE", "Telefone ", 0},
                   {"EMAIL", "E-mail ", 0},
                   {"CONTATO", "Contato ", 0},
                   {"ID_PAIS", "Cód.País ", 0},
                   {"OPERADOR", "Operador", 35},
                   {"GESTOR1", "Gestor 1", 35},
                   {"GESTOR2", "Gestor 2", 35}},
                  {QStringLiteral("PESSOA"),
                   QStringLiteral("NUMERO"),
                   QStringLiteral("COMPLEMENTO"),
                   QStringLiteral("BAIRRO"),
                   QStringLiteral("NACIONALIDADE"),
                   QStringLiteral("TIPO_EMPRESA"),
                   QStringLiteral("MOTIVO_NIF"),
                   QStringLiteral("CEP"),
                   QStringLiteral("IMP_EXP"),
                   QStringLiteral("ID_QUILOM"),
                   QStringLiteral("INCLUSAO"),
                   QStringLiteral("ALTERACAO"),
                   QStringLiteral("VALOR_PROCESSO"),
                   QStringLiteral("VALOR_PERIODO"),
                   QStringLiteral("VALOR_PROCESSO_PAGTO"),
                   QStringLiteral("VALOR_PERIODO_PAGTO")},
                  {{QStringLiteral("TELEFONE"), QStringLiteral("\\(99\\)99999\\-9999;0")}},
                  {QStringLiteral("VALOR_PROCESSO"), QStringLiteral("VALOR_PERIODO")},
                  {},
                  {}});
        m.insert(QStringLiteral("CDSPAIS"),
                 {{{"ID_PAIS", "Cód.País ", 0}, {"DESCRICAO", "Descrição do País", 30}},
                  {},
                  {},
                  {},
                  {},
                  {}});
        m.insert(QStringLiteral("CDSENQUADRAMENTO"),
                 {{{"ID_ENQUADRAMENTO", "Cód.Enquadramento ", 0},
                   {"DESCRICAO", "Descrição do Enquadramento", 30}},
                  {QStringLiteral("INDICADOR_RC"),
                   QStringLiteral("MOD_VENDA"),
                   QStringLiteral("MOD_AQUISICAO"),
                   QStringLiteral("MOD_RPC")},
                  {},
                  {},
                  {},
                  {}});
        m.insert(QStringLiteral("CDSMOEDA"),
                 {{{"ID_MOEDA", "Cód.Moeda ", 0},
                   {"DESCRICAO", "Descrição da Moeda", 20},
                   {"SIMBOLO", "Símbolo ", 0},
                   {"ID_PAIS", "Cód.País ", 0}},
                  {},
                  {},
                  {},
                  {},
                  {}});
        m.insert(QStringLiteral("CDSNBS"),
                 {{{"ID_NBS", "Código NBS", 16}, {"DESCRICAO", "Descrição da NBS", 250}},
                  {},
                  {{QStringLiteral("ID_NBS"), mascaraNBS}},
                  {},
                  {},
                  {}});
        m.insert(QStringLiteral("CDSSERVICO"),
                 {{{"ID_SERVICO", "Código do Serviço", 20},
                   {"DESCRICAO", "Descrição do Serviço", 40},
                   {"ID_NBS", "Código NBS", 16},
                   {"ID_PAIS", "Cód.País ", 0},
                   {"ID_MOEDA", "Cód.Moeda ", 0},
                   {"VALOR", "Valor do Serviço ", 0}},
                  {QStringLiteral("MODO_PRESTACAO")},
                  {{QStringLiteral("ID_NBS"), mascaraNBS}},
                  {},
                  {},
                  {}});
        m.insert(QStringLiteral("CDSSERVICO_ENQUAD"),
                 {{{"ID_SERVICO", "Código do Serviço", 20},
                   {"ID_ENQUADRAMENTO", "Cód.Enquadramento ", 0}},
                  {},
                  {},
                  {},
                  {},
                  {}});
        // Besides titles, RAS places NOME_ADQUIRENTE at position 3, NOME_VENDEDOR at 4 and STATUS
        // at 13, and gives REFERENCIA a width of 30.
        m.insert(QStringLiteral("CDSRAS"),
                 {{{"ID_RAS", "Código do RAS", 20},
                   {"REFERENCIA", "Ref. do Cliente ", 0},
                   {"DOCUMENTO", "Documento", 20},
                   {"NOME_ADQUIRENTE", "Adquirente ", 0},
                   {"NOME_VENDEDOR", "Vendedor ", 0},
                   {"ID_MOEDA", "Cód.Moeda ", 0},
                   {"VR_TOTAL", "Valor Total do RAS ", 0},
                   {"VR_PAGO", "Valor Pago ", 20},
                   {"NR_RAS", "Número do RAS ", 0},
                   {"DATA_REGISTRO_RAS", "Data Registro RAS", 0},
                   {"STATUS", "Status", 0},
                   {"ERRO_LOTE", "Erro de envio", 0}},
                  ocultosRAS(false),
                  {{QStringLiteral("NR_RAS"), mascaraNrRegistro}},
                  {QStringLiteral("VR_TOTAL"), QStringLiteral("VR_PAGO")},
                  {{QStringLiteral("NOME_ADQUIRENTE"), 3},
                   {QStringLiteral("NOME_VENDEDOR"), 4},
                   {QStringLiteral("STATUS"), 13}},
                  {{QStringLiteral("REFERENCIA"), 30}}});
        const QStringList ocultosOperacao{QStringLiteral("MODO_PRESTACAO"),
                                          QStringLiteral("RETIF_ADITIVO"),
                                          QStringLiteral("DH_XML"),
                                          QStringLiteral("DH_XML_RETIF"),
                                          QStringLiteral("DH_XML_ADITIVO"),
                                          QStringLiteral("DH_XML_ADITIVO_RETIF"),
                                          QStringLiteral("OP_ADQ_EMPRESA")};
        // Shared by the RAS and RVS operation entries, each of which puts its own record code in
        // front.
        const QList<Titulo> titulosOperacao{
            {"ID_OPERACAO", "Cód.Operação ", 0},
            {"ID_NBS", "Código NBS", 16},
            {"ID_PAIS", "Cód.País ", 0},
            {"DATA_INICIO", "Data Início ", 0},
            {"DATA_CONCLUSAO", "Data Conclusão ", 0},
            {"VALOR", "Valor ", 20},
            {"ID_ADITIVO", "Cód.Aditivo", 0},
            {"NR_ADITIVO", "Nº de Registro do Aditivo", 0},
            {"ID_SERVICO", "Código do Serviço", 20},
            {"LOTE_ADITIVO", "Lote Aditivo da Operação", 36},
            {"LOTE_ADITIVO_RETIF", "Lote Retif. Aditivo da Operação", 36}};
        // The RAS operations additionally hide CNPJ_EMPREGADOR and carry a CNPJ mask for it.
        m.insert(QStringLiteral("CDSRAS_OPERACAO"),
                 {QList<Titulo>{{"ID_RAS", "Código do RAS", 20}} + titulosOperacao,
                  ocultosOperacao + QStringList{QStringLiteral("CNPJ_EMPREGADOR")},
                  {{QStringLiteral("ID_NBS"), mascaraNBS},
                   {QStringLiteral("CNPJ_EMPREGADOR"), mascaraCNPJ}},
                  {QStringLiteral("VALOR")},
                  {},
                  {}});
        const QStringList ocultosFilhos{
            QStringLiteral("DH_XML"), QStringLiteral("DH_XML_RETIF"), QStringLiteral("EXCLUSAO")};
        m.insert(QStringLiteral("CDSRAS_ENQUAD"),
                 {{{"ID_RAS", "Código do RAS", 20},
                   {"ID_OPERACAO", "Cód.Operação ", 0},
                   {"ID_ENQUADRAMENTO", "Cód.Enquadramento ", 0}},
                  ocultosFilhos,
                  {},
                  {},
                  {},
                  {}});
        m.insert(QStringLiteral("CDSRAS_DI"),
                 {{{"ID_RAS", "Código do RAS", 20}, {"NR_DI", "Número da DI ", 0}},
                  ocultosFilhos,
                  {{QStringLiteral("NR_DI"), QStringLiteral("99\\/9999999\\-9;0")}},
                  {},
                  {},
                  {}});
        m.insert(QStringLiteral("CDSRAS_RETIF"),
                 {{{"ID_RAS", "Código do RAS", 20}, {"DH_RETIF", "Data/Hora da Retificação ", 0}},
                  {},
                  {},
                  {},
                  {},
                  {}});
        m.insert(QStringLiteral("CDSRAS_RP"),
                 {{{"ID_RP", "Ref. do RP", 20},
                   {"DOCUMENTO", "Documento", 30},
                   {"DATA_PAGTO", "Data Pagamento", 20},
                   {"NR_RP", "Nº Reg. do RP ", 0},
                   {"DATA_RP", "Data Reg. RP", 0},
                   {"STATUS", "Status", 0}},
                  {QStringLiteral("ID_RAS"),
                   QStringLiteral("CANCELADO"),
                   QStringLiteral("DH_XML"),
                   QStringLiteral("DH_XML_CANCELAMENTO"),
                   QStringLiteral("ID_LOTE"),
                   QStringLiteral("ID_LOTE_CANC"),
                   QStringLiteral("ARQ_XML"),
                   QStringLiteral("ARQ_XML_CANC"),
                   QStringLiteral("CANC_COBR"),
                   QStringLiteral("ID_NF"),
                   QStringLiteral("ID_EXTERNO")},
                  {{QStringLiteral("NR_RP"), mascaraNrRegistro}},
                  {},
                  {},
                  {}});
        // Mirrors CDSRAS with the seller first: NOME_VENDEDOR goes to position 3 and
        // NOME_ADQUIRENTE to 4.
        m.insert(QStringLiteral("CDSRVS"),
                 {{{"ID_RVS", "Código do RVS", 20},
                   {"REFERENCIA", "Ref. do Cliente ", 0},
                   {"DOCUMENTO", "Documento", 20},
                   {"NOME_VENDEDOR", "Vendedor ", 0},
                   {"NOME_ADQUIRENTE", "Adquirente ", 0},
                   {"ID_MOEDA", "Cód.Moeda ", 0},
                   {"VR_TOTAL", "Valor Total do RVS ", 0},
                   {"VR_FATURA", "Valor Faturado ", 20},
                   {"NR_RVS", "Número do RVS ", 0},
                   {"DATA_REGISTRO_RVS", "Data Registro RVS", 0},
                   {"STATUS", "Status", 0},
                   {"ERRO_LOTE", "Erro de envio", 0}},
                  ocultosRAS(true),
                  {{QStringLiteral("NR_RVS"), mascaraNrRegistro}},
                  {QStringLiteral("VR_TOTAL"), QStringLiteral("VR_FATURA")},
                  {{QStringLiteral("NOME_VENDEDOR"), 3},
                   {QStringLiteral("NOME_ADQUIRENTE"), 4},
                   {QStringLiteral("STATUS"), 13}},
                  {{QStringLiteral("REFERENCIA"), 30}}});
        m.insert(QStringLiteral("CDSRVS_OPERACAO"),
                 {QList<Titulo>{{"ID_RVS", "Código do RVS", 20}} + titulosOperacao,
                  ocultosOperacao,
                  {{QStringLiteral("ID_NBS"), mascaraNBS}},
                  {QStringLiteral("VALOR")},
                  {},
                  {}});
        m.insert(QStringLiteral("CDSRVS_ENQUAD"),
                 {{{"ID_RVS", "Código do RVS", 20},
                   {"ID_OPERACAO", "Cód.Operação ", 0},
                   {"ID_ENQUADRAMENTO", "Cód.Enquadramento ", 0}},
                  ocultosFilhos,
                  {},
                  {},
                  {},
                  {}});
        m.insert(QStringLiteral("CDSRVS_RE"),
                 {{{"ID_RVS", "Código do RVS", 20}, {"NR_RE", "Número da RE  ", 0}},
                  ocultosFilhos,
                  {{QStringLiteral("NR_RE"), QStringLiteral("99\\/9999999999;0")}},
                  {},
                  {},
                  {}});
        m.insert(QStringLiteral("CDSRVS_RETIF"),
                 {{{"ID_RVS", "Código do RVS", 20}, {"DH_RETIF", "Data/Hora da Retificação ", 0}},
                  {},
                  {},
                  {},
                  {},
                  {}});
        m.insert(QStringLiteral("CDSRVS_RF"),
                 {{{"ID_RF", "Ref. do RF", 20},
                   {"DOCUMENTO", "Documento", 30},
                   {"DATA_FATURA", "Data Faturamento", 20},
                   {"NR_RF", "Nº Reg. do RF ", 0},
                   {"DATA_RF", "Data Reg. RF", 0},
                   {"STATUS", "Status", 0}},
                  {QStringLiteral("ID_RVS"),
                   QStringLiteral("CANCELADO"),
                   QStringLiteral("DH_XML"),
                   QStringLiteral("DH_XML_CANCELAMENTO"),
                   QStringLiteral("ID_LOTE"),
                   QStringLiteral("ID_LOTE_CANC"),
                   QStringLiteral("CANC_COBR"),
                   QStringLiteral("ID_NF"),
                   QStringLiteral("ID_EXTERNO")},
                  {{QStringLiteral("NR_RF"), mascaraNrRegistro}},
                  {},
                  {},
                  {}});
        m.insert(QStringLiteral("CDSRPC"),
                 {{{"ID_RPC", "Código do RPC", 20},
                   {"ID_VENDEDOR", "Cód.Vendedor ", 0},
                   {"ID_PRESENCA", "Cód.Pres.Comercial ", 0},
                   {"TIPO_EMPRESA", "Tipo Empresa ", 0},
                   {"ANO_APURACAO", "Ano Apuração ", 0},
                   {"VR_TOTAL", "Valor Total do RPC ", 0},
                   {"PARTICIPACAO", "% Participação ", 0},
                   {"NR_RPC", "Número do RPC ", 0},
                   {"DATA_RPC", "Data Registro RPC", 0}},
                  {QStringLiteral("OBSERVACOES"),
                   QStringLiteral("RETIFICACAO"),
                   QStringLiteral("CANCELADO"),
                   QStringLiteral("INCLUSAO"),
                   QStringLiteral("ALTERACAO")},
                  {{QStringLiteral("NR_RPC"), QStringLiteral("99\\/9999999999;0")}},
                  {QStringLiteral("VR_TOTAL")},
                  {},
                  {}});
        m.insert(QStringLiteral("CDSLCTO"),
                 {{{"ID_LCTO", "Código do Lançamento ", 0},
                   {"ID_ADQ_VEND", "Cód.Adquirente/Vendedor ", 0},
                   {"ID_DESPESA", "Cód.Despesa ", 0},
                   {"DESCRICAO", "Descrição ", 30},
                   {"DATA", "Data do Lançamento ", 0},
                   {"CLASSIFICADOR", "Classificador ", 50}},
                  {QStringLiteral("VALOR"), QStringLiteral("FATURADO")},
                  {},
                  {},
                  {},
                  {}});
        m.insert(QStringLiteral("CDSOPERADOR"),
                 {{{"NOME", "Nome ", 0}},
                  {QStringLiteral("GESTOR"),
                   QStringLiteral("OPERADOR"),
                   QStringLiteral("CLASSIFICADOR")},
                  {},
                  {},
                  {},
                  {}});
        m.insert(QStringLiteral("CDSTEXTO"),
                 {{{"ID_TEXTO", "Código do Texto ", 0}, {"DESCR_RES", "Descrição Resumida ", 0}},
                  {QStringLiteral("DESCRICAO")},
                  {},
                  {},
                  {},
                  {}});
        return m;
    }();
    return e;
}

} // namespace

// An unknown dataset name gives an empty VestimentaPesquisa. A title with a size goes through
// CompletaEspacos with that size and also records the size as the column width. The entry's own
// larguras are inserted after those.
VestimentaPesquisa vestimentaPesquisa(const QString &origem, const QVariant &pessoaPrimeiraLinha)
{
    VestimentaPesquisa v;
    const QString nome = origem.trimmed().toUpper();
    const auto it = entradas().constFind(nome);
    if (it == entradas().constEnd())
        return v;
    for (const Titulo &t : it->titulos) {
        const QString titulo = QString::fromUtf8(t.titulo);
        v.titulos.insert(QLatin1String(t.campo),
                         t.tamanho > 0 ? CompletaEspacos(titulo, t.tamanho) : titulo);
        if (t.tamanho > 0)
            v.larguras.insert(QLatin1String(t.campo), t.tamanho);
    }
    for (const QString &o : it->ocultos)
        v.ocultos.insert(o);
    for (const auto &[campo, mascara] : it->mascaras)
        v.mascaras.insert(campo, mascara);
    for (const QString &d : it->dinheiro)
        v.dinheiro.insert(d);
    v.posicoes = it->posicoes;
    for (const auto &[campo, largura] : it->larguras)
        v.larguras.insert(campo, largura);
    // PESSOA of the first row selects the mask: 1 picks the CNPJ mask and 0 the CPF mask, while a
    // null value adds none. A value QVariant cannot convert to a number reads as 0 and so gets the
    // CPF mask.
    if (nome == QLatin1String("CDSADQ_VEND") && !pessoaPrimeiraLinha.isNull()) {
        // The first row decides for the whole column; a foreign party (-1) keeps it plain.
        const int pessoa = pessoaPrimeiraLinha.toInt();
        if (pessoa == 1)
            v.mascaras.insert(QStringLiteral("CNPJ_CPF"), mascaraCNPJ);
        else if (pessoa == 0)
            v.mascaras.insert(QStringLiteral("CNPJ_CPF"), mascaraCPF);
    }
    return v;
}

// Uses only the part of the mask before the first ';'. Each backslash-escaped character is a
// literal. Each of 9, 0, #, L, l, A, a, C and c is a slot filled by the next value character,
// whatever that character is. Anything else is a literal.
QString aplicaMascara(const QString &mascara, const QString &valor)
{
    const QString v = valor.trimmed();
    // A blank value gives an empty text without looking at the mask.
    if (v.isEmpty())
        return {};
    const QString m = mascara.section(';', 0, 0);
    QList<QPair<bool, QChar>> partes; // (slot, literal)
    for (int i = 0; i < m.size(); ++i) {
        if (m[i] == '\\' && i + 1 < m.size())
            partes << qMakePair(false, m[++i]);
        else if (QStringLiteral("90#LlAaCc").contains(m[i]))
            partes << qMakePair(true, QChar());
        else
            partes << qMakePair(false, m[i]);
    }
    const auto vagas =
        std::count_if(partes.cbegin(), partes.cend(), [](const auto &p) { return p.first; });
    // A value with more characters than slots is returned trimmed but otherwise unchanged.
    if (v.size() > vagas)
        return v;
    QString r;
    int k = 0;
    // Literals are written only while value characters remain, so a partial value stops before the
    // next literal. With 99\/99999999, '1234567890' gives '12/34567890', '123' gives '12/3' and
    // '12' gives '12'.
    for (const auto &[vaga, literal] : partes) {
        if (vaga) {
            if (k >= v.size())
                break;
            r += v[k++];
        } else {
            if (k >= v.size())
                break;
            r += literal;
        }
    }
    return r;
}

// Writes a number with '.' between thousand groups and ',' before exactly two decimals. A null or
// blank value gives an empty text.
QString formataDinheiro(const QVariant &valor)
{
    if (valor.isNull())
        return {};
    // Doubles and floats are first fixed to two decimals by QString::number, so the rounding below
    // only changes text input with more decimals.
    QString t = valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Float
                    ? QString::number(valor.toDouble(), 'f', 2)
                    : valor.toString().trimmed();
    if (t.isEmpty())
        return {};
    bool negativo = t.startsWith('-');
    if (negativo || t.startsWith('+'))
        t.remove(0, 1);
    QString inteira = t.section('.', 0, 0);
    QString fracao = t.section('.', 1, 1);
    // Any non-digit character in the whole or fraction part returns the value's own text
    // unchanged. Examples are an exponent or a comma.
    for (const QChar c : inteira + fracao)
        if (!c.isDigit())
            return valor.toString();
    // Half up on the third decimal, carried through the digits as text.
    bool sobe = fracao.size() > 2 && fracao[2] >= '5';
    // For example, '1234.565' keeps fraction '56' and rounds up from the third decimal. digitos
    // becomes '123456', then '123457', and the result is '1.234,57'.
    fracao = fracao.left(2).leftJustified(2, '0');
    QString digitos = (inteira.isEmpty() ? QStringLiteral("0") : inteira) + fracao;
    // A carry runs over trailing nines. For '999.995', digitos '99999' becomes all zeros, takes a
    // leading '1', and gives '1.000,00'.
    if (sobe) {
        int i = int(digitos.size()) - 1;
        while (i >= 0 && digitos[i] == '9')
            digitos[i--] = '0';
        if (i < 0)
            digitos.prepend('1');
        else
            digitos[i] = QChar(digitos[i].unicode() + 1);
    }
    inteira = digitos.left(digitos.size() - 2);
    fracao = digitos.right(2);
    // Leading zeros are stripped, but one digit always stays. '.5' and '000.5' both give '0,50'.
    while (inteira.size() > 1 && inteira.startsWith('0'))
        inteira.remove(0, 1);
    QString agrupada;
    for (int i = 0; i < inteira.size(); ++i) {
        // A dot goes before each digit whose count of remaining digits is a multiple of three. For
        // example, '1234567' gives '1.234.567'.
        if (i > 0 && (inteira.size() - i) % 3 == 0)
            agrupada += '.';
        agrupada += inteira[i];
    }
    // A minus is kept only for a non-zero result, so '-0.001' gives '0,00' rather than '-0,00'.
    if (negativo && (agrupada != QLatin1String("0") || fracao != QLatin1String("00")))
        agrupada.prepend('-');
    return agrupada + ',' + fracao;
}
