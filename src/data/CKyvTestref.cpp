/*
 * Stores the values of a test reference unchecked; the text setters move their argument into the
 * field, and each setter returns true.
 */
#include "data/CKyvTestref.h"

#include <utility>

bool CKyvTestref::SetID(int id) {
    id_ = id;
    return true;
}

bool CKyvTestref::SetSoftware(std::string text) {
    software_ = std::move(text);
    return true;
}

bool CKyvTestref::SetTableName(std::string text) {
    tableName_ = std::move(text);
    return true;
}

bool CKyvTestref::SetCreated(classlib::DateTime value) {
    created_ = value;
    return true;
}
