#pragma once
// The Client form's view. Projects name their client, so a client with
// projects keeps its key, and deleting it takes its projects with their
// bill-list rows and sundries along, after two warnings and in one
// transaction with the client row. A saved client refreshes the open
// Projects form's client list.

#include "forms/framework/RecordFormView.h"

#include <string>

class CClientView : public CRecordFormView
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 124,
        HelpContext = 98418,
    };

    CClientView();

    int CheckLinks() override;
    // The questions and checks before the cascade of the current client's
    // projects; true when the user wants it.
    bool ConfirmLinkedDelete();
    // The cascade of the projects the criterion selects, inside the delete
    // of the client row; a failure throws and nothing of it is kept.
    void DeleteLinkedRecords(const std::string& projectsFilter);

    // The criterion of the last link check: the client's projects.
    std::string ProjectsLinkFilter;

protected:
    int DefaultColumnWidth(const std::string& upperName) const override;
    void SendChangeNotices() override;
    QString KeyChangeRefusal() const override;
    LRESULT AnswerLinkedDelete(DeletePlan& plan) override;
    QString NewLinkRefusal() const override;
};

RecordViewLayout ClientViewLayout();
