// The process-wide maker of the platform-specific objects of the core.
#pragma once

#include <memory>

class CDriverInterface;
class CEventTranslator;
class CStringManager;

/// Makes the driver interface, the event translator and the string manager. Tests install a
/// factory of their own to choose which of these they get.
class CObjectFactory
{
public:
    virtual ~CObjectFactory();

    /// Each returns a new object that the caller owns, or none.
    virtual CDriverInterface* CreateDriverInterface() = 0;
    virtual CEventTranslator* CreateEventTranslator() = 0;
    virtual CStringManager* CreateStringManager() = 0;

    /// The factory; the platform's own is made on first use.
    static CObjectFactory* Instance();
    /// Destroys the factory.
    static void DisposeInstance();
    /// Replaces the factory (destroying the one there was) with factory, which is then owned
    /// here; Instance returns it until it is disposed.
    static void InstallInstance(std::unique_ptr<CObjectFactory> factory);

private:
    /// Makes the platform's own factory, or none. The bridge above this layer defines it, so
    /// that the driver link never names the classes it makes.
    static std::unique_ptr<CObjectFactory> MakePlatformFactory();

    static CObjectFactory* sInstance;
};
