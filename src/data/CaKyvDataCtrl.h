#pragma once

class CKyvDatabase_SQLite;

// The write operations of every table controller over records of type T. A controller runs the
// statements of one table on the connection of a database object that it does not own.
//
// Controllers are created, owned and deleted by the data managers, always through their own
// class (there is no virtual destructor); only the user-interface thread calls them.
template <class T> class CaKyvDataCtrl {
public:
    explicit CaKyvDataCtrl(CKyvDatabase_SQLite* database) : database_(database) {}
    CaKyvDataCtrl(const CaKyvDataCtrl&) = delete;
    CaKyvDataCtrl& operator=(const CaKyvDataCtrl&) = delete;

    // Each writes into the record what the table chose for it (a new ID, the creation time).
    virtual bool Add(T& record) = 0;
    virtual bool Remove(T& record) = 0;
    virtual bool Update(T& record) = 0;

protected:
    ~CaKyvDataCtrl() = default;

    CKyvDatabase_SQLite* database_;
};
