#pragma once

#include <QProcessEnvironment>
#include <QString>

// A Firebird server for the tests alone, never the machine's service: a root folder of its own
// (firebird.conf, a security database whose SYSDBA password is drawn at start, a lock folder),
// the plugins and messages of the system install linked in, listening on a free port of
// 127.0.0.1 only.
//
// One server serves a whole ctest run. ctest names the run's folder in PRAVENTUM_SERVIDOR_FIREBIRD
// and starts the server in a fixture before the first test that needs it; the test processes
// find it through the files in that folder, and the fixture ctest runs last stops it. A test
// executable run by hand starts a server of its own and stops it when it exits.
struct ServidorFirebird
{
    quint16 porta = 0;
    qint64 pid = 0;
    QString usuario;
    QString senha;

    // "127.0.0.1/<port>:<file>", the form the program's connection code opens.
    QString endereco(const QString &arquivo) const;

    // The run's server, started now unless one is running. Throws Erro saying why it cannot be
    // had (no server binary, a server that never answered...).
    static ServidorFirebird daExecucao();

    // The fixture steps. inicia() reuses a live server of the folder; it loads the embedded
    // engine with the server's own configuration, so it must run in a process that has not
    // used Firebird yet (the servidor_firebird_teste helper).
    static ServidorFirebird inicia(const QString &pasta);
    static void para(const QString &pasta);
};

// Environment for processes that open one database file together through the embedded engine.
// By default each process keeps the files it opens to itself; here they share them through the
// lock folder inside `pasta`. The process that set the file up must have closed it first.
QProcessEnvironment ambienteEmbutidoCompartilhado(const QString &pasta);
