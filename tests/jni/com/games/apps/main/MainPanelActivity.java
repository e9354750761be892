package com.games.apps.main;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;

// Stand for android.content.Context and android.app.Activity, the types above the host activity.
class Context {}

class Activity extends Context {}

// Stands where the host activity does in the phone build: the same class name, the same static
// "ctx", the same methods. It records each call with the exact Java type of every argument.
public class MainPanelActivity extends Activity {
    public static MainPanelActivity ctx = new MainPanelActivity();
    // The same activity in fields declared as a host may declare "ctx", and fields that cannot
    // hold it or are no static fields at all.
    public static Activity asActivity = ctx;
    public static Context asContext = ctx;
    public static Object asObject = ctx;
    public static Object holdsAString = "not the activity";
    public static String declaredString = "x";
    public static int declaredInt = 3;
    public MainPanelActivity notStatic = null;

    private static final List<String> calls = new ArrayList<>();

    // The game's entry, registered by the native library when it loads.
    public static native void gameRequest(String count);

    // The host reports invited friends from a thread of its own, as the activity's UI thread is.
    public static void reportInvitesFromAnotherThread(String count) throws InterruptedException {
        Thread t = new Thread(() -> gameRequest(count));
        t.start();
        t.join();
    }

    // The calls so far, one a line, in UTF-8.
    public static byte[] takeCalls() {
        byte[] all = String.join("\n", calls).getBytes(StandardCharsets.UTF_8);
        calls.clear();
        return all;
    }

    private static void record(String method, Object... args) {
        StringBuilder line = new StringBuilder(method).append("(");
        for (int i = 0; i < args.length; i++) {
            if (i > 0) line.append(", ");
            line.append(args[i].getClass().getSimpleName()).append(" ").append(args[i]);
        }
        calls.add(line.append(")").toString());
    }

    public void set_AppId(String appId) { record("set_AppId", appId); }
    public void hideSplashView() { record("hideSplashView"); }
    public void IntializeIntertital() { record("IntializeIntertital"); }
    public void loadInterstital(Boolean alternate) { record("loadInterstital", alternate); }
    public void setAdLayout(Integer position, Integer zero) { record("setAdLayout", position, zero); }
    public void hideAds(Boolean hide) { record("hideAds", hide); }

    public void showBanner(Boolean top) {
        throw new IllegalStateException("no banner loaded");
    }
}
