#pragma once
// The Client form's document: the Client table, linked with the client
// projects that name their client.

#include "forms/framework/RecordFormDoc.h"

class CClientDoc : public CRecordFormDoc
{
    Q_OBJECT
public:
    CClientDoc();
};
