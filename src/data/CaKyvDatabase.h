#pragma once

#include <optional>
#include <string>

struct sqlite3;

// The operations of a database object. CKyvDatabase_SQLite is the one implementation; the base
// answers the optional operations with their "nothing" value.
class CaKyvDatabase {
public:
    explicit CaKyvDatabase(const char* name) : name_(name ? name : "") {}
    CaKyvDatabase(const CaKyvDatabase&) = delete;
    CaKyvDatabase& operator=(const CaKyvDatabase&) = delete;

    virtual bool Open(const std::string& path) = 0;
    virtual void Close() = 0;
    virtual ~CaKyvDatabase() = default;

    virtual const char* GetFileName() const { return nullptr; }
    virtual int FindTable(const std::string& /*table*/) { return 0; }
    virtual sqlite3* GetHandle() const { return nullptr; }
    virtual int GetNextID(const std::string& /*table*/) { return 0; }
    virtual int InstallChangeCounter(const std::string& /*table*/) { return 0; }
    virtual int DropChangeCounter() { return 0; }
    virtual void ReadChangeCounter(int& /*counter*/) {}
    virtual bool IsUnchanged() { return false; }
    virtual const char* GetEngineVersion() const { return nullptr; }
    virtual bool CheckIntegrity(std::string& /*report*/) { return false; }
    virtual bool Vacuum() { return false; }
    virtual std::optional<std::string> GetUserVersion() { return std::nullopt; }
    virtual int Attach(const std::string& /*fileName*/, const std::string& /*alias*/) { return 0; }
    virtual int Detach(const std::string& /*alias*/) { return 0; }
    virtual bool BeginTransaction() = 0;
    virtual bool Commit() = 0;
    virtual bool Rollback() = 0;
    virtual bool ClearKey() = 0;
    virtual bool SetKey(const void* key, int length) = 0;
    virtual bool ChangeKey(const void* key, int length) = 0;
    // A copy of the held key's bytes, or nothing when no key is held.
    virtual std::optional<std::string> GetKey() const = 0;
    virtual bool HasKey() const = 0;
    virtual bool IsReadable() = 0;

    const std::string& Name() const { return name_; }

private:
    std::string name_;
};
