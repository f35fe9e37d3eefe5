#pragma once

// The wait cursor for the life of the object, also when the work throws. Does nothing without
// a GUI application (command-line runs, tests on QCoreApplication).
class CursorEspera
{
public:
    CursorEspera();
    ~CursorEspera();
    CursorEspera(const CursorEspera &) = delete;
    CursorEspera &operator=(const CursorEspera &) = delete;

private:
    bool m_ativo;
};
