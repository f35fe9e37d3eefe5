/*
 * Registers, under dataset names such as cdsPais, how the lookup grids over the register tables
 * are dressed: column titles, hidden columns, input masks and money columns. Most dressings are
 * fixed values. The party dressing is a function that receives the PESSOA value of the first
 * result row and picks the CNPJ/CPF mask from it. A second set of registrations ties table names
 * to opening the matching register form over the lookup window.
 */
#include "registers/Cadastros_Pesquisa.h"

#include "base/pesquisa/Pesquisa_Regras.h"
#include "registers/base/FormCadastro.h"
#include "registers/operadores/uOperador_Gestor.h"
#include "registers/partes/uAdq_Vend.h"
#include "registers/servicos/uServico.h"
#include "registers/tabelas/uEnquadramento.h"
#include "registers/tabelas/uMoeda.h"
#include "registers/tabelas/uNBS.h"
#include "registers/tabelas/uPais.h"
#include "registers/textos/uTexto.h"

namespace {

// Built on each call rather than once, because the CNPJ/CPF mask depends on the rows shown;
// everything else comes out the same each time.
VestimentaPesquisa partes(const QVariant &pessoaPrimeiraLinha)
{
    VestimentaPesquisa v;
    // titulo returns the dressing, so the calls chain; the optional third argument appears only on
    // the wider text columns.
    v.titulo("ID_ADQ_VEND", "Cód.Adq/Vend ")
        .titulo("CNPJ_CPF", "CNPJ/CPF", 30)
        .titulo("NOME_RESUMIDO", "Nome Resumido do Adquirente/Vendedor", 36)
        .titulo("NOME", "Razão Social do Adquirente/Vendedor", 40)
        .titulo("ENDERECO", "Endereço do Adquirente/Vendedor", 35)
        .titulo("CIDADE", "Cidade do Adquirente/Vendedor", 35)
        .titulo("UF", "Estado ")
        .titulo("TELEFONE", "Telefone ")
        .titulo("EMAIL", "E-mail ")
        .titulo("CONTATO", "Contato ")
        .titulo("ID_PAIS", "Cód.País ")
        // Only results of a database with OPERADOR_GESTOR have these.
        .titulo("OPERADOR", "Operador", 35)
        .titulo("GESTOR1", "Gestor 1", 35)
        .titulo("GESTOR2", "Gestor 2", 35);
    // VALOR_PROCESSO and VALOR_PERIODO are in this hidden list and also in the money list below.
    v.ocultos = {"PESSOA",
                 "NUMERO",
                 "COMPLEMENTO",
                 "BAIRRO",
                 "NACIONALIDADE",
                 "TIPO_EMPRESA",
                 "MOTIVO_NIF",
                 "CEP",
                 "IMP_EXP",
                 "ID_QUILOM",
                 "INCLUSAO",
                 "ALTERACAO",
                 "VALOR_PROCESSO",
                 "VALOR_PERIODO",
                 "VALOR_PROCESSO_PAGTO",
                 "VALOR_PERIODO_PAGTO"};
    v.mascaras.insert("TELEFONE", "\\(99\\)99999\\-9999;0");
    v.dinheiro = {"VALOR_PROCESSO", "VALOR_PERIODO"};
    // The first row decides for the whole column; a foreign party (-1) keeps it plain.
    if (!pessoaPrimeiraLinha.isNull()) {
        // QVariant::toInt gives 0 on a non-number, which would pick the CPF mask. 1 gives CNPJ, 0
        // gives CPF, and any other value, such as -1, leaves the column unmasked.
        const int pessoa = pessoaPrimeiraLinha.toInt();
        if (pessoa == 1)
            v.mascaras.insert("CNPJ_CPF", MascaraCNPJ);
        else if (pessoa == 0)
            v.mascaras.insert("CNPJ_CPF", MascaraCPF);
    }
    return v;
}

} // namespace

void registraPesquisasCadastros()
{
    // Registered as a function, not a value, so the dressing is built from the first row's PESSOA
    // instead of being fixed here.
    registraVestimentaPesquisa("cdsAdq_Vend", partes);

    VestimentaPesquisa usuario{.ocultos = {"SENHA"}};
    usuario.titulo("ID_USUARIO", "Cód.Usuário ")
        .titulo("NOME", "Login", 20)
        .titulo("ID_PERFIL", "Cód.Perfil ");
    registraVestimentaPesquisa("cdsUsuario", usuario);

    VestimentaPesquisa perfil{.ocultos = {"PERMISSOES"}};
    perfil.titulo("ID_PERFIL", "Cód.Perfil ").titulo("DESCRICAO", "Descrição do Perfil ");
    registraVestimentaPesquisa("cdsPerfil", perfil);

    VestimentaPesquisa permissao;
    permissao.titulo("ID_PERMISSAO", "Cód.Permissão ")
        .titulo("DESCRICAO", "Descrição da Permissão", 30);
    registraVestimentaPesquisa("cdsPermissao", permissao);

    VestimentaPesquisa pais;
    pais.titulo("ID_PAIS", "Cód.País ").titulo("DESCRICAO", "Descrição do País", 30);
    registraVestimentaPesquisa("cdsPais", pais);

    VestimentaPesquisa enquadramento{
        .ocultos = {"INDICADOR_RC", "MOD_VENDA", "MOD_AQUISICAO", "MOD_RPC"}};
    enquadramento.titulo("ID_ENQUADRAMENTO", "Cód.Enquadramento ")
        .titulo("DESCRICAO", "Descrição do Enquadramento", 30);
    registraVestimentaPesquisa("cdsEnquadramento", enquadramento);

    VestimentaPesquisa moeda;
    moeda.titulo("ID_MOEDA", "Cód.Moeda ")
        .titulo("DESCRICAO", "Descrição da Moeda", 20)
        .titulo("SIMBOLO", "Símbolo ")
        .titulo("ID_PAIS", "Cód.País ");
    registraVestimentaPesquisa("cdsMoeda", moeda);

    // The NBS code column uses the shared MascaraNBS here and in the service lookup, so codes read
    // alike in both.
    VestimentaPesquisa nbs{.mascaras = {{"ID_NBS", MascaraNBS}}};
    nbs.titulo("ID_NBS", "Código NBS", 16).titulo("DESCRICAO", "Descrição da NBS", 250);
    registraVestimentaPesquisa("cdsNBS", nbs);

    // Designated initialisers must follow the declaration order of the fields, so ocultos comes
    // before mascaras when both are set.
    VestimentaPesquisa servico{.ocultos = {"MODO_PRESTACAO"}, .mascaras = {{"ID_NBS", MascaraNBS}}};
    servico.titulo("ID_SERVICO", "Código do Serviço", 20)
        .titulo("DESCRICAO", "Descrição do Serviço", 40)
        .titulo("ID_NBS", "Código NBS", 16)
        .titulo("ID_PAIS", "Cód.País ")
        .titulo("ID_MOEDA", "Cód.Moeda ")
        .titulo("VALOR", "Valor do Serviço ");
    registraVestimentaPesquisa("cdsServico", servico);

    VestimentaPesquisa servicoEnquad;
    servicoEnquad.titulo("ID_SERVICO", "Código do Serviço", 20)
        .titulo("ID_ENQUADRAMENTO", "Cód.Enquadramento ");
    registraVestimentaPesquisa("cdsServico_Enquad", servicoEnquad);

    VestimentaPesquisa operador{.ocultos = {"GESTOR", "OPERADOR", "CLASSIFICADOR"}};
    operador.titulo("NOME", "Nome ");
    registraVestimentaPesquisa("cdsOperador", operador);

    // The text lookup shows the short description DESCR_RES and hides the full DESCRICAO.
    VestimentaPesquisa texto{.ocultos = {"DESCRICAO"}};
    texto.titulo("ID_TEXTO", "Código do Texto ").titulo("DESCR_RES", "Descrição Resumida ");
    registraVestimentaPesquisa("cdsTexto", texto);

    // Insert in a lookup of these tables opens their register over it; the key saved there
    // comes back chosen.
    registraCadastroPesquisa(QStringLiteral("PAIS"),
                             [](QWidget *pai) { return abreCadastroSobre(pai, new TfrmPais); });
    registraCadastroPesquisa(QStringLiteral("MOEDA"),
                             [](QWidget *pai) { return abreCadastroSobre(pai, new TfrmMoeda); });
    registraCadastroPesquisa(QStringLiteral("NBS"),
                             [](QWidget *pai) { return abreCadastroSobre(pai, new TfrmNBS); });
    // These keys are table names, not the dataset names used above. Each call creates a new form
    // and passes it to abreCadastroSobre together with the lookup window pai.
    registraCadastroPesquisa(QStringLiteral("ENQUADRAMENTO"), [](QWidget *pai) {
        return abreCadastroSobre(pai, new TfrmEnquadramento);
    });
    registraCadastroPesquisa(QStringLiteral("OPERADOR_GESTOR"), [](QWidget *pai) {
        return abreCadastroSobre(pai, new TfrmOperador_Gestor);
    });
    registraCadastroPesquisa(QStringLiteral("ADQ_VEND"),
                             [](QWidget *pai) { return abreCadastroSobre(pai, new TfrmAdq_Vend); });
    registraCadastroPesquisa(QStringLiteral("SERVICO"),
                             [](QWidget *pai) { return abreCadastroSobre(pai, new TfrmServico); });
    registraCadastroPesquisa(QStringLiteral("TEXTO"),
                             [](QWidget *pai) { return abreCadastroSobre(pai, new TfrmTexto); });
}
