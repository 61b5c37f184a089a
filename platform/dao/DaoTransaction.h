#pragma once
#ifdef PARLOWEN_CORE
#error "platform/dao is not for core code: core logic takes its data as plain values"
#endif

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoWorkspace.h"

// Holds one (possibly nested) transaction of a database's workspace and rolls
// it back in its destructor unless Commit was called:
//     CDaoTransaction tx(*Database);
//     ... writes that may throw CDaoException ...
//     tx.Commit();
class CDaoTransaction
{
public:
    explicit CDaoTransaction(CDaoDatabase& database) : m_workspace(*database.m_pWorkspace)
    {
        m_workspace.BeginTrans();
    }
    ~CDaoTransaction()
    {
        if (!m_done) {
            try {
                m_workspace.Rollback();
            } catch (...) {
                // A destructor must not throw; the engine has already undone
                // what it could not keep.
            }
        }
    }
    CDaoTransaction(const CDaoTransaction&) = delete;
    CDaoTransaction& operator=(const CDaoTransaction&) = delete;

    void Commit()
    {
        m_workspace.CommitTrans();
        m_done = true;
    }
    void Rollback()
    {
        m_done = true;
        m_workspace.Rollback();
    }

private:
    CDaoWorkspace& m_workspace;
    bool m_done = false;
};
