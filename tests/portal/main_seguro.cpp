// NSS first: its headers name a member "slots", which Qt's headers make a macro.
#include <cert.h>
#include <certdb.h>
#include <nss.h>
#include <pk11pub.h>

#include "tests/portal/LogonSeguro.h"
#include "tests/portal/TestePortal.h"
#include "tests/portal/fake/CertificadosTeste.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

// The HTTPS logon tests: the browser verifies the fake logon host as it verifies the real
// portal, against the authorities its certificate database trusts. The run gets its own home
// folder whose database (~/.pki/nssdb, where the web engine looks) trusts the run's test
// authority and nothing else the user has; verification itself stays on.

AutoridadeTeste &autoridadeDaExecucao()
{
    static AutoridadeTeste a(QStringLiteral("Praventum Teste AC"));
    return a;
}

namespace {

// Writes the authority into a new database in pasta, trusted to name servers. A child process
// does it, so that the web engine later opens the database in a library never started here.
bool confiaNaAutoridade(const QByteArray &pasta, QByteArray der)
{
    const pid_t filho = fork();
    if (filho < 0)
        return false;
    if (filho == 0) {
        bool ok = false;
        const QByteArray banco = "sql:" + pasta;
        if (NSS_Initialize(banco.constData(), "", "", "secmod.db", 0) == SECSuccess) {
            PK11SlotInfo *slot = PK11_GetInternalKeySlot();
            if (slot && PK11_NeedUserInit(slot))
                PK11_InitPin(slot, "", "");
            SECItem item{siBuffer,
                         reinterpret_cast<unsigned char *>(der.data()),
                         static_cast<unsigned>(der.size())};
            CERTCertificate *c =
                CERT_NewTempCertificate(CERT_GetDefaultCertDB(), &item, nullptr, PR_FALSE, PR_TRUE);
            if (slot && c &&
                PK11_ImportCert(slot, c, CK_INVALID_HANDLE, "Praventum Teste AC", PR_FALSE) ==
                    SECSuccess) {
                CERTCertTrust confianca;
                ok = CERT_DecodeTrustString(&confianca, "C,,") == SECSuccess &&
                     CERT_ChangeCertTrust(CERT_GetDefaultCertDB(), c, &confianca) == SECSuccess;
            }
            if (c)
                CERT_DestroyCertificate(c);
            if (slot)
                PK11_FreeSlot(slot);
            NSS_Shutdown();
        }
        _exit(ok ? 0 : 1);
    }
    int estado = 0;
    if (waitpid(filho, &estado, 0) != filho)
        return false;
    return WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
}

bool soListando(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    static QTemporaryDir casa;
    if (!soListando(argc, argv)) {
        const QString nss = casa.filePath(QStringLiteral(".pki/nssdb"));
        if (!casa.isValid() || !QDir().mkpath(nss) ||
            !confiaNaAutoridade(QFile::encodeName(nss), autoridadeDaExecucao().certificadoDer())) {
            std::fprintf(stderr, "the test authority could not be trusted\n");
            return 1;
        }
        qputenv("HOME", QFile::encodeName(casa.path()));
        const AutoridadeTeste::Par servidor = autoridadeDaExecucao().servidor();
        defineLogonSeguro(PortalFalso::Tls{
            servidor.certificado, servidor.chave, autoridadeDaExecucao().certificado()});
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
