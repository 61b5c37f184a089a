#pragma once
#ifdef PARLOWEN_CORE
#error "platform/dao is not for core code: core logic takes its data as plain values"
#endif

// The whole database layer.
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoFieldInfo.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/dao/DaoWorkspace.h"
#include "platform/dao/OleDateTime.h"
#include "platform/dao/OleVariant.h"
