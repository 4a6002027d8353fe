package android.content;

/** Compile-time stand-in: the members AppActivity uses, no behaviour. */
public interface DialogInterface {
    void dismiss();

    interface OnClickListener {
        void onClick(DialogInterface dialog, int which);
    }
}
